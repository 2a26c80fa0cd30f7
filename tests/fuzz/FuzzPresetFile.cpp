// The preset-file reader: any bytes. A loaded preset writes the same values
// after a save and reload, and the same name but for trailing spaces, which
// the format drops one per save.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "presets/ProgramLine.h"
#include "presets/PresetFile.h"
#include "tests/fuzz/SavedText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Program program;
    if (readPresetText(text, program) != PresetReadResult::Loaded) return 0;
    Program again;
    if (readPresetText(writePresetText(program), again) != PresetReadResult::Loaded) std::abort();
    if (savedText(program) != savedText(again)) std::abort();
    return 0;
}
