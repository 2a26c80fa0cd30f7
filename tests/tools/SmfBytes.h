// Hand-made Standard MIDI File bytes for the tests: a header and track
// chunks around raw event bytes, so each test shows exactly what the file
// holds.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace smfbytes {

using Bytes = std::vector<uint8_t>;

inline void be32(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

inline Bytes chunk(const char* id, const Bytes& body) {
    Bytes out(id, id + 4);
    be32(out, uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// A track chunk around the given event bytes, with no end-of-track added.
inline Bytes track(std::initializer_list<uint8_t> events) { return chunk("MTrk", Bytes(events)); }

inline Bytes file(int format, uint16_t division, std::initializer_list<Bytes> tracks,
                  int declaredTracks = -1) {
    const int count = declaredTracks >= 0 ? declaredTracks : int(tracks.size());
    Bytes out = chunk("MThd", {0, uint8_t(format), uint8_t(count >> 8), uint8_t(count),
                               uint8_t(division >> 8), uint8_t(division)});
    for (const Bytes& t : tracks) out.insert(out.end(), t.begin(), t.end());
    return out;
}

}  // namespace smfbytes
