// How a song's messages become frames and blocks: offsets across block
// boundaries, early cuts for controllers and crowded blocks, and what is
// added at the song's end.
#include <gtest/gtest.h>

#include <vector>

#include "tools/BlockPlan.h"

using render::Block;
using render::BlockPlan;
using render::TimedEvent;

namespace {

TimedEvent at(int64_t frame, uint8_t status, uint8_t a = 60, uint8_t b = 100) {
    TimedEvent e;
    e.frame = frame;
    e.data[0] = status;
    e.data[1] = a;
    e.data[2] = b;
    e.size = (status & 0xF0) == 0xC0 ? 2 : 3;
    return e;
}

struct Expected {
    int64_t start;
    int32_t frames;
    std::vector<int64_t> offsets;  // each event's frame minus the block's start
};

void expectBlocks(const std::vector<TimedEvent>& events, int32_t maxFrames,
                  const std::vector<Expected>& expected) {
    BlockPlan plan(events, maxFrames);
    for (size_t i = 0; i < expected.size(); ++i) {
        const Block b = plan.next();
        EXPECT_EQ(b.start, expected[i].start) << "block " << i;
        EXPECT_EQ(b.frames, expected[i].frames) << "block " << i;
        std::vector<int64_t> offsets;
        for (size_t k = 0; k < b.count; ++k) offsets.push_back(b.events[k].frame - b.start);
        EXPECT_EQ(offsets, expected[i].offsets) << "block " << i;
    }
    EXPECT_FALSE(plan.eventsLeft());
}

}  // namespace

TEST(BlockPlan, NotesKeepTheirFramesAcrossBlockBoundaries) {
    expectBlocks({at(0, 0x90), at(99, 0x80), at(100, 0x95), at(250, 0x85), at(250, 0x90)}, 100,
                 {{0, 100, {0, 99}}, {100, 100, {0}}, {200, 100, {50, 50}}, {300, 100, {}},
                  {400, 100, {}}});
}

TEST(BlockPlan, OtherMessagesStartABlockOfTheirOwn) {
    // Controller, program change, bend: the block is cut so each stands at
    // the start of one; a note after it in the same stretch joins it.
    expectBlocks({at(10, 0x90), at(30, 0xB0, 1, 64), at(40, 0x80), at(70, 0xC3, 7),
                  at(70, 0x90), at(0x100, 0xE0, 0, 0x40)},
                 100,
                 {{0, 30, {10}}, {30, 40, {0, 10}}, {70, 100, {0, 0}}, {170, 86, {}},
                  {256, 100, {0}}});
}

TEST(BlockPlan, AtMostFortyEventsUnlessTheyShareTheFirstFrame) {
    std::vector<TimedEvent> spread, together;
    for (int i = 0; i < 45; ++i) spread.push_back(at(10 + i, 0x90, uint8_t(i)));
    for (int i = 0; i < 45; ++i) together.push_back(at(0, 0x90, uint8_t(i)));
    BlockPlan plan(spread, 512);
    Block first = plan.next();
    EXPECT_EQ(first.count, 40u);
    EXPECT_EQ(first.frames, 50);  // ends where the 41st event is
    Block second = plan.next();
    EXPECT_EQ(second.start, 50);
    EXPECT_EQ(second.count, 5u);
    EXPECT_EQ(second.events[0].frame, 50);

    BlockPlan crowded(together, 512);
    EXPECT_EQ(crowded.next().count, 45u);
}

TEST(PlaceSong, FramesAreTheNearestAndHeldNotesEndWithTheSong) {
    midi::Song song;
    auto add = [&](double seconds, uint8_t s, uint8_t a, uint8_t b) {
        midi::Message m;
        m.seconds = seconds;
        m.data[0] = s;
        m.data[1] = a;
        m.data[2] = b;
        m.size = (s & 0xF0) == 0xC0 ? 2 : 3;
        song.messages.push_back(m);
    };
    add(0.0, 0xC0, 7, 0);
    add(0.1, 0x90, 60, 100);
    add(0.2, 0x91, 64, 100);   // other channel, same engine
    add(0.3, 0x90, 60, 0);     // a note-on of velocity 0 releases
    add(0.4, 0xB2, 64, 127);   // pedal down on channel 3, never lifted
    add(0.5, 0x90, 67, 100);   // held to the end
    song.lengthSeconds = 1.0;

    const render::SongEvents placed = render::placeSong(song, 48000.0, true);
    EXPECT_EQ(placed.endFrame, 48000);
    EXPECT_EQ(placed.mostNotesHeld, 2);
    ASSERT_EQ(placed.events.size(), 5u + 3u);  // program change dropped; 3 added
    EXPECT_EQ(placed.events[0].frame, 4800);
    EXPECT_EQ(placed.events[0].data[0], 0x90);
    // Added at the end: releases for 67 on channel 1 and 64 on channel 2,
    // and channel 3's pedal.
    const TimedEvent* tail = &placed.events[5];
    EXPECT_EQ(tail[0].frame, 48000);
    EXPECT_EQ(tail[0].data[0], 0x80);
    EXPECT_EQ(tail[0].data[1], 67);
    EXPECT_EQ(tail[1].data[0], 0x81);
    EXPECT_EQ(tail[1].data[1], 64);
    EXPECT_EQ(tail[2].data[0], 0xB2);
    EXPECT_EQ(tail[2].data[2], 0);

    const render::SongEvents kept = render::placeSong(song, 44100.0, false);
    EXPECT_EQ(kept.events[0].data[0], 0xC0);
    EXPECT_EQ(kept.events[2].frame, 8820);  // 0.2 s at 44.1 kHz
}

// A note and a controller on one frame, the note first (an earlier track):
// the block is cut before both, never after the note, so no event lands at
// an offset equal to the block's length.
TEST(BlockPlan, ANoteBesideAControllerOnOneFrameStartsTheNextBlock) {
    expectBlocks({at(0, 0x90), at(279, 0x90, 64), at(279, 0xB0, 7, 90), at(300, 0x80)}, 512,
                 {{0, 279, {0}}, {279, 512, {0, 0, 21}}});
    expectBlocks({at(279, 0x90, 64), at(279, 0x90, 65), at(279, 0xC0, 3)}, 512,
                 {{0, 279, {}}, {279, 512, {0, 0, 0}}});
}
