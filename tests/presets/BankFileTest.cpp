// The bank file: 100 lines, positions used up by bad lines, short and long
// files, the header check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "presets/BankFile.h"
#include "presets/ProgramLine.h"
#include "tests/presets/TestPrograms.h"

using presettest::marked;
using presettest::sameProgram;

namespace {

// Each program p gets an unusual name and one parameter, p % kNumParams, set far outside 0..1. For
// example, program 1 gets "  two  spaces P1" and -1.5, program 2 gets an empty name and 123456.7,
// and program 50 gets a name of exactly 24 characters.
std::vector<Program> oddBank() {
    std::vector<Program> bank(kNumPrograms);
    for (int p = 0; p < kNumPrograms; ++p) {
        std::string name = "P" + std::to_string(p);
        if (p % 5 == 1) name = "  two  spaces " + name;
        if (p % 7 == 2) name = "";
        if (p == 50) name = "exactly twenty-four char";
        bank[static_cast<size_t>(p)] = marked(p, name.c_str());
        bank[static_cast<size_t>(p)].param[p % kNumParams] = p % 2 ? -1.5f : 123456.7f;
    }
    return bank;
}

// The header and program lines for programs marked(100 + i), i < count.
std::string handWritten(int count, bool lastLineEnd, const char* lineEnd = "\r\n") {
    std::string text = std::string("PELQA Preset Bank") + lineEnd;
    for (int i = 0; i < count; ++i) {
        // writeProgramLine ends each line with CR LF. The resize removes those two bytes so the
        // chosen line end can be put in their place.
        std::string line = writeProgramLine(marked(100 + i, ("H" + std::to_string(i)).c_str()));
        line.resize(line.size() - 2);
        text += line;
        // Only the last line can go without a line end, and only when lastLineEnd is false.
        if (i + 1 < count || lastLineEnd) text += lineEnd;
    }
    return text;
}

}  // namespace

TEST(BankFile, WritesHeaderAndNinetyNineLines) {
    // Default-constructed programs give 99 identical lines, which together with the header make
    // the 100 LFs counted below.
    std::vector<Program> bank(kNumPrograms);  // all "Empty": written all the same
    std::string text = writeBankText(bank.data());
    size_t lines = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') {
            ++lines;
            EXPECT_EQ(text[i - 1], '\r');
        }
    EXPECT_EQ(lines, 100u);
    EXPECT_EQ(text.rfind("PELQA Preset Bank\r\n", 0), 0u);
    EXPECT_EQ(text.back(), '\n');
}

TEST(BankFile, RoundTripOfOddValuesAndNames) {
    std::vector<Program> out = oddBank();
    std::vector<Program> in(kNumPrograms);
    BankReadStats stats;
    ASSERT_EQ(readBankText(writeBankText(out.data()), in.data(), &stats), BankReadResult::Read);
    // All 99 program lines load, including those with empty names and out-of-range values.
    EXPECT_EQ(stats.programsLoaded, 99);
    for (int p = 0; p < kNumPrograms; ++p) {
        SCOPED_TRACE(p);
        const Program& a = out[static_cast<size_t>(p)];
        const Program& b = in[static_cast<size_t>(p)];
        EXPECT_STREQ(b.name, a.name);
        for (int i = 0; i < kNumParams; ++i)
            EXPECT_EQ(b.param[i], static_cast<float>(std::stod(formatFileNumber(a.param[i]))));
    }
}

TEST(BankFile, ShortLongAndGappedFiles) {
    struct Case {
        const char* what;
        std::string text;
        int loadedUpTo;     // programs 0 .. loadedUpTo-1 come from the file
        int positionsUsed;
    } cases[] = {
        {"10 lines with a final line end", handWritten(10, true), 10, 11},   // one more, empty read
        {"10 lines without", handWritten(10, false), 10, 10},
        {"10 lines, LF only", handWritten(10, true, "\n"), 10, 11},
        {"120 lines", handWritten(120, true), 99, 99},
        {"header only", "PELQA Preset Bank", 0, 0},
        {"header and line end", "PELQA Preset Bank\r\n", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every program starts as marked(1, "Kept"), so any program the file did not reach can be
        // recognised afterwards.
        std::vector<Program> bank(kNumPrograms, marked(1, "Kept"));
        BankReadStats stats;
        // Files with too few or too many lines still count as read. A final line end uses up one
        // more position with an empty read, and lines beyond the 99th are ignored.
        ASSERT_EQ(readBankText(c.text, bank.data(), &stats), BankReadResult::Read);
        EXPECT_EQ(stats.positionsUsed, c.positionsUsed);
        for (int p = 0; p < kNumPrograms; ++p) {
            const Program expected =
                p < c.loadedUpTo ? marked(100 + p, ("H" + std::to_string(p)).c_str()) : marked(1, "Kept");
            EXPECT_TRUE(sameProgram(bank[static_cast<size_t>(p)], expected)) << "program " << p;
        }
    }
}

// The lines at positions 4 and 6 fail and their programs stay as they were. The later lines still
// land at their own index rather than moving up, so 6 of the 8 programs load.
TEST(BankFile, BadLineKeepsItsProgramAndItsPosition) {
    std::string text = "PELQA Preset Bank\r\n";
    for (int i = 0; i < 8; ++i) {
        std::string line = writeProgramLine(marked(100 + i, "F"));
        if (i == 4) line = "\r\n";                   // the 5th program line is empty
        if (i == 6) line = "0.1 0.2 only three\r\n";   // the 7th is too short
        text += line;
    }
    std::vector<Program> bank(kNumPrograms, marked(1, "Kept"));
    BankReadStats stats;
    ASSERT_EQ(readBankText(text, bank.data(), &stats), BankReadResult::Read);
    EXPECT_EQ(stats.programsLoaded, 6);
    EXPECT_TRUE(sameProgram(bank[3], marked(103, "F")));
    EXPECT_TRUE(sameProgram(bank[4], marked(1, "Kept")));
    EXPECT_TRUE(sameProgram(bank[5], marked(105, "F")));
    EXPECT_TRUE(sameProgram(bank[6], marked(1, "Kept")));
    EXPECT_TRUE(sameProgram(bank[7], marked(107, "F")));
}

TEST(BankFile, OnlyTheExactHeaderIsABank) {
    // Dropping the first 19 bytes ("PELQA Preset Bank" is 17 bytes, plus CR LF) leaves only the
    // program lines, each of which is then put under a test header.
    const std::string body = handWritten(3, true).substr(19);
    // After "\n" is added, the last header leaves a stray CR on the header line. It is refused
    // just like a prefix, a change of case, a trailing space or an empty line, and the bank is
    // left untouched.
    for (const char* header : {"PELQA Preset", "pelqa preset bank", "PELQA Preset Bank ", "", "PELQA Preset Bank\r\r"}) {
        SCOPED_TRACE(header);
        std::vector<Program> bank(kNumPrograms, marked(1, "Kept"));
        EXPECT_EQ(readBankText(std::string(header) + "\n" + body, bank.data()), BankReadResult::NotBank);
        for (const Program& p : bank) EXPECT_TRUE(sameProgram(p, marked(1, "Kept")));
    }
    std::vector<Program> bank(kNumPrograms);
    // Empty text is refused as not being a bank, rather than read as a bank with no programs.
    EXPECT_EQ(readBankText("", bank.data()), BankReadResult::NotBank);
}
