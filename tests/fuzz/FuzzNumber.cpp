// The number reader and writer: any text reads without fault, and a read
// value, once written, reads back as a value that writes the same text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "presets/ProgramLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const double value = parseFileNumber(text);
    if (std::isnan(value)) std::abort();
    const float stored = narrowFileNumber(value);
    if (!std::isfinite(stored)) std::abort();
    const std::string written = formatFileNumber(stored);
    const float reread = narrowFileNumber(parseFileNumber(written));
    if (formatFileNumber(reread) != written) std::abort();
    return 0;
}
