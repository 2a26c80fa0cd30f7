// Turns a song's timed messages into the blocks a host hands a plug-in:
// each block's length and the MIDI events inside it, with their frame
// offsets from the block's start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/MidiFile.h"

namespace render {

// One MIDI message at an absolute frame of the render.
struct TimedEvent {
    int64_t frame = 0;
    uint8_t data[3] = {0, 0, 0};
    uint8_t size = 0;
};

struct SongEvents {
    std::vector<TimedEvent> events;  // in play order, frames never decreasing
    int64_t endFrame = 0;            // where the song ends and the tail begins
    int mostNotesHeld = 0;           // keys down at once, all channels together
};

// Places the song's messages at frames of the given rate (nearest frame).
// Notes still held at the song's end are released there, and a held
// sustain pedal is let go, so the tail is the sound's own release.
// Program changes are left out when `dropProgramChanges` is set (the user
// chose the program).
SongEvents placeSong(const midi::Song& song, double sampleRate, bool dropProgramChanges);

struct Block {
    int64_t start = 0;
    int32_t frames = 0;
    const TimedEvent* events = nullptr;  // `count` events, all inside the block
    size_t count = 0;
};

// Cuts the render into blocks of at most `maxFrames`. A block also ends
// early:
// - before a message that is not a note (controller, program change,
//   pressure, bend): plug-ins may apply those at the start of a block, so
//   that start is put where the message belongs;
// - before a 41st event, since a plug-in may play only 40 notes per block.
// Only when more than 40 events fall on a block's very first frame does a
// block carry more than 40.
class BlockPlan {
public:
    BlockPlan(const std::vector<TimedEvent>& events, int32_t maxFrames);

    // The block after the previous one. After the last event the blocks
    // have the full length and no events, for as long as they are asked for.
    Block next();
    bool eventsLeft() const { return cursor < events.size(); }
    int64_t position() const { return start; }

    static constexpr size_t kMaxEventsPerBlock = 40;

private:
    const std::vector<TimedEvent>& events;
    int32_t maxFrames;
    size_t cursor = 0;
    int64_t start = 0;
};

// True for the messages that plug-ins take at an exact frame (note on and off).
bool isNoteMessage(const TimedEvent& event);

}  // namespace render
