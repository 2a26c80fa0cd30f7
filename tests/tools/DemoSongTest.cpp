// The demo song: the file in the source tree is the one built into the
// tool, and it shows what it is meant to show.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "tools/MidiFile.h"
#include "tools/demo/DemoSong.h"

TEST(DemoSong, FileMatchesTheBuiltInSong) {
    std::ifstream in(PELQA_SOURCE_DIR "/tools/demo/demo.mid", std::ios::binary);
    ASSERT_TRUE(in) << "tools/demo/demo.mid is missing";
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    EXPECT_EQ(file, demo::demoSongBytes())
        << "regenerate it: make_demo tools/demo/demo.mid";
}

TEST(DemoSong, PadLeadAndBassWithOverlappingLeadNotes) {
    const midi::Song song = midi::parse(demo::demoSongBytes());
    EXPECT_EQ(song.format, 1);
    EXPECT_NEAR(song.lengthSeconds, 28.0, 1e-9);

    std::vector<int> programs;
    int held = 0, overlaps = 0, currentProgram = -1;
    for (const midi::Message& m : song.messages) {
        const int kind = m.data[0] & 0xF0;
        if (kind == 0xC0) {
            programs.push_back(m.data[1]);
            currentProgram = m.data[1];
            EXPECT_EQ(held, 0) << "a program change cuts sounding notes";
        } else if (kind == 0x90 && m.data[2] > 0) {
            if (currentProgram == 7 && held > 0) ++overlaps;
            ++held;
        } else if (kind == 0x80 || kind == 0x90) {
            --held;
        }
    }
    EXPECT_EQ(programs, (std::vector<int>{0, 7, 15, 0}));
    EXPECT_GE(overlaps, 8);  // the lead glides from note to note
    EXPECT_EQ(held, 0);
}
