// The MIDI-file reader and what the render does next with a song: placing
// its messages at frames and cutting the blocks.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tools/BlockPlan.h"
#include "tools/MidiFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    midi::Song song;
    try {
        song = midi::parse(std::vector<uint8_t>(data, data + size));
    } catch (const midi::FileError&) {
        return 0;
    }
    // Songs the render refuses (longer than four hours) are not placed.
    if (!(song.lengthSeconds <= 4 * 3600.0)) return 0;
    const render::SongEvents placed = render::placeSong(song, 44100.0, size % 2 == 0);
    render::BlockPlan plan(placed.events, 512);
    int64_t last = -1;
    while (plan.eventsLeft()) {
        const render::Block block = plan.next();
        if (block.frames <= 0 || block.frames > 512 || block.start < last) {
            std::fprintf(stderr, "block at %lld of %d frames after %lld\n",
                         static_cast<long long>(block.start), block.frames,
                         static_cast<long long>(last));
            std::abort();
        }
        for (size_t k = 0; k < block.count; ++k) {
            const int64_t offset = block.events[k].frame - block.start;
            if (offset < 0 || offset >= block.frames) {
                std::fprintf(stderr, "event %zu at offset %lld of a block of %d\n", k,
                             static_cast<long long>(offset), block.frames);
                std::abort();
            }
        }
        last = block.start;
    }
    return 0;
}
