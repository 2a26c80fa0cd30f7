// The preset file: its bytes, its header check and its line rules.
#include <gtest/gtest.h>

#include <string>

#include "presets/PresetFile.h"
#include "presets/ProgramLine.h"
#include "tests/presets/TestPrograms.h"

using presettest::marked;
using presettest::sameProgram;

TEST(PresetFile, WritesHeaderAndOneLine) {
    Program p;
    // A default Program writes the header and one line of 25 numbers in short form, such as "0",
    // "0.5" and "0.49", followed by its name. Both lines end in CR LF.
    EXPECT_EQ(writePresetText(p),
              "PELQA Preset\r\n"
              "0 0.5 0.5 0 0 0.5 1 0 0.5 0 0.5 0 0 1 0 0 0 1 0 0 0.49 0 0.5 0.5 1 Empty\r\n");
}

TEST(PresetFile, HeaderAndLineRules) {
    const std::string line = writeProgramLine(marked(5, "Loaded"));          // ends in CR LF
    // Both variants are made by cutting the two-byte CR LF from the line: one ends in LF only, the
    // other has no line end at all.
    const std::string lfLine = line.substr(0, line.size() - 2) + "\n";
    const std::string bare = line.substr(0, line.size() - 2);
    struct Case {
        std::string text;
        PresetReadResult result;
    } cases[] = {
        {"PELQA Preset\r\n" + line, PresetReadResult::Loaded},
        {"PELQA Preset\n" + lfLine, PresetReadResult::Loaded},          // LF only
        {"PELQA Preset\r\n" + bare, PresetReadResult::Loaded},          // no line end at all
        {"PELQA Preset\r\n" + line + "junk\r\nmore\r\n", PresetReadResult::Loaded},
        {"PELQA Preset \r\n" + line, PresetReadResult::NotPreset},      // trailing space
        {" PELQA Preset\r\n" + line, PresetReadResult::NotPreset},
        {"pelqa preset\r\n" + line, PresetReadResult::NotPreset},
        {"PELQA PRESET\r\n" + line, PresetReadResult::NotPreset},
        {"PELQA Preset Bank\r\n" + line, PresetReadResult::NotPreset},
        {"PELQA Preset\r\r\n" + line, PresetReadResult::NotPreset},     // a stray CR is a character
        {"PELQA Preset\r", PresetReadResult::NotPreset},                // ... also at the very end
        {"PELQA Pres", PresetReadResult::NotPreset},
        {"", PresetReadResult::NotPreset},
        {"PELQA Preset", PresetReadResult::NoProgramLine},
        {"PELQA Preset\r\n", PresetReadResult::NoProgramLine},
        {"PELQA Preset\r\n\r\n" + line, PresetReadResult::NoProgramLine},  // second line empty
        {"PELQA Preset\r\n0 1 2 3\r\n", PresetReadResult::NoProgramLine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("file \"" + c.text + "\"");
        // marked(9, "Before") differs from the loaded marked(5, "Loaded"), so a program left
        // untouched can be told apart from one that was read.
        const Program before = marked(9, "Before");
        Program p = before;
        EXPECT_EQ(readPresetText(c.text, p), c.result);
        if (c.result == PresetReadResult::Loaded)
            EXPECT_TRUE(sameProgram(p, marked(5, "Loaded")));
        else
            EXPECT_TRUE(sameProgram(p, before));
    }
}

TEST(PresetFile, CarriageReturnInsideALineIsPartOfTheName) {
    // An empty name means the text appended below becomes the whole name.
    std::string bare = writeProgramLine(marked(1, ""));
    bare.resize(bare.size() - 2);
    Program p;
    // Only the final CR LF counts as the line end. The name "a\rb\r\r\n" keeps both earlier CRs,
    // so the name read is "a\rb\r".
    ASSERT_EQ(readPresetText("PELQA Preset\r\n" + bare + "a\rb\r\r\n", p), PresetReadResult::Loaded);
    EXPECT_STREQ(p.name, "a\rb\r");
}

TEST(PresetFile, RoundTrip) {
    // The name keeps its leading and doubled spaces, and the values lie outside 0..1. 1.7f is
    // compared exactly, so the written number must convert back to the same float.
    Program out = marked(42, "  Lead  Two");
    out.param[3] = 1.7f;
    out.param[4] = -3.0f;
    Program in;
    ASSERT_EQ(readPresetText(writePresetText(out), in), PresetReadResult::Loaded);
    EXPECT_STREQ(in.name, "  Lead  Two");
    EXPECT_EQ(in.param[3], 1.7f);
    EXPECT_EQ(in.param[4], -3.0f);
    EXPECT_EQ(in.param[24], out.param[24]);
}
