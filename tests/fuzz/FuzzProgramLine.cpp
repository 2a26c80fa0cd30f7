// The program-line reader: any line. Whatever it loads writes the same
// values after a save and reload, and the same name but for trailing
// spaces, which the format drops one per save.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "presets/ProgramLine.h"
#include "tests/fuzz/SavedText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    Program program;
    if (!parseProgramLine(line, program)) return 0;
    const std::string first = writeProgramLine(program);
    Program again;
    if (!parseProgramLine(first.substr(0, first.size() - 2), again)) std::abort();
    if (savedText(program) != savedText(again)) std::abort();
    return 0;
}
