// The bank-file reader: any bytes. A loaded bank writes the same values
// after a save and reload, and the same names but for trailing spaces,
// which the format drops one per save.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "presets/ProgramLine.h"
#include "presets/BankFile.h"
#include "tests/fuzz/SavedText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<Program> bank(kNumPrograms);
    BankReadStats stats;
    if (readBankText(text, bank.data(), &stats) != BankReadResult::Read) return 0;
    if (stats.programsLoaded > stats.positionsUsed || stats.positionsUsed > kNumPrograms)
        std::abort();
    std::vector<Program> again(kNumPrograms);
    if (readBankText(writeBankText(bank.data()), again.data()) != BankReadResult::Read) std::abort();
    for (int p = 0; p < kNumPrograms; ++p)
        if (savedText(bank[size_t(p)]) != savedText(again[size_t(p)])) std::abort();
    return 0;
}
