#include "tools/BlockPlan.h"

#include <algorithm>
#include <cmath>

namespace render {

bool isNoteMessage(const TimedEvent& event) {
    const uint8_t kind = event.data[0] & 0xF0;
    return kind == 0x80 || kind == 0x90;
}

SongEvents placeSong(const midi::Song& song, double sampleRate, bool dropProgramChanges) {
    SongEvents out;
    out.events.reserve(song.messages.size() + 16);
    // Keys down per channel and note; a key struck twice needs two releases.
    std::vector<int> held(16 * 128, 0);
    bool pedalDown[16] = {};
    int notesHeld = 0;

    for (const midi::Message& m : song.messages) {
        const uint8_t kind = m.data[0] & 0xF0;
        const int channel = m.data[0] & 0x0F;
        if (dropProgramChanges && kind == 0xC0) continue;
        TimedEvent e;
        e.frame = std::llround(m.seconds * sampleRate);
        std::copy(m.data, m.data + 3, e.data);
        e.size = m.size;
        out.events.push_back(e);

        int& count = held[channel * 128 + (m.data[1] & 0x7F)];
        if (kind == 0x90 && m.data[2] > 0) {
            ++count;
            ++notesHeld;
            out.mostNotesHeld = std::max(out.mostNotesHeld, notesHeld);
        } else if ((kind == 0x80 || kind == 0x90) && count > 0) {
            --count;
            --notesHeld;
        } else if (kind == 0xB0 && m.data[1] == 64) {
            pedalDown[channel] = m.data[2] >= 64;
        } else if (kind == 0xB0 && (m.data[1] == 120 || m.data[1] >= 123)) {
            for (int note = 0; note < 128; ++note) {
                notesHeld -= held[channel * 128 + note];
                held[channel * 128 + note] = 0;
            }
        }
    }

    out.endFrame = std::llround(song.lengthSeconds * sampleRate);
    if (!out.events.empty()) out.endFrame = std::max(out.endFrame, out.events.back().frame);

    // What a sequencer sends when it stops: the keys and pedals it still holds.
    for (int channel = 0; channel < 16; ++channel) {
        for (int note = 0; note < 128; ++note) {
            for (int n = held[channel * 128 + note]; n > 0; --n) {
                TimedEvent off;
                off.frame = out.endFrame;
                off.data[0] = uint8_t(0x80 | channel);
                off.data[1] = uint8_t(note);
                off.size = 3;
                out.events.push_back(off);
            }
        }
        if (pedalDown[channel]) {
            TimedEvent up;
            up.frame = out.endFrame;
            up.data[0] = uint8_t(0xB0 | channel);
            up.data[1] = 64;
            up.size = 3;
            out.events.push_back(up);
        }
    }
    return out;
}

BlockPlan::BlockPlan(const std::vector<TimedEvent>& events, int32_t maxFrames)
    : events(events), maxFrames(std::max<int32_t>(1, maxFrames)) {}

Block BlockPlan::next() {
    Block block;
    block.start = start;
    int64_t end = start + maxFrames;
    const size_t first = cursor;
    // Events placed before the current position (never from placeSong) play
    // at the block's start rather than being lost.
    while (cursor < events.size() && events[cursor].frame < end) {
        const TimedEvent& e = events[cursor];
        if (e.frame > start) {
            const bool tooMany = cursor - first >= kMaxEventsPerBlock;
            if (tooMany || !isNoteMessage(e)) {
                // Cut here: the next block starts exactly at this event,
                // and takes the notes taken already on this same frame.
                end = e.frame;
                while (cursor > first && events[cursor - 1].frame >= end) --cursor;
                break;
            }
        }
        ++cursor;
    }
    block.frames = int32_t(end - start);
    block.events = events.data() + first;
    block.count = cursor - first;
    start = end;
    return block;
}

}  // namespace render
