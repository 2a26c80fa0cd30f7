// Standard MIDI File reader.
//
// A file is a header chunk ("MThd": format, track count, time division)
// followed by track chunks ("MTrk"), each a list of delta-timed events:
// channel messages (with running status), system-exclusive blocks and
// meta events. Only the channel messages and the tempo meta event matter
// to a synthesizer; the rest is skipped by its declared length.
//
// Ticks become seconds through the tempo map, which in a format 1 file may
// sit in any track and applies to all of them. An SMPTE division counts
// ticks per frame of a fixed frame rate and ignores tempo.
#include "tools/MidiFile.h"

#include "tools/InputFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include <sys/stat.h>

namespace midi {
namespace {

constexpr size_t kMaxFileBytes = 64u << 20;  // far above any song
constexpr uint32_t kDefaultTempo = 500000;   // microseconds per quarter note

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;

    size_t left() const { return size - pos; }
    uint8_t byte(const char* what) {
        if (pos >= size) throw FileError(std::string("unexpected end of data in ") + what);
        return data[pos++];
    }
    uint32_t be(int bytes, const char* what) {
        uint32_t v = 0;
        for (int i = 0; i < bytes; ++i) v = (v << 8) | byte(what);
        return v;
    }
    // Variable-length quantity: 7 bits per byte, high bit set on all but the
    // last, at most four bytes.
    uint32_t vlq(const char* what) {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const uint8_t b = byte(what);
            v = (v << 7) | (b & 0x7Fu);
            if (!(b & 0x80u)) return v;
        }
        throw FileError(std::string("variable-length number longer than 4 bytes in ") + what);
    }
    void skip(uint32_t n, const char* what) {
        if (n > left()) throw FileError(std::string("unexpected end of data in ") + what);
        pos += n;
    }
};

struct TickMessage {
    uint64_t tick;
    Message message;
};

struct TempoChange {
    uint64_t tick;
    uint32_t microsPerQuarter;
};

int dataLength(uint8_t status) {
    const uint8_t kind = status & 0xF0;
    return (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
}

std::string hexByte(uint8_t b) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", b);
    return text;
}

// Parses one track chunk's body; returns the tick of its end.
uint64_t parseTrack(Reader r, uint16_t track, std::vector<TickMessage>& out,
                    std::vector<TempoChange>& tempos) {
    const std::string where = "track " + std::to_string(track + 1);
    const char* what = where.c_str();
    uint64_t tick = 0;
    uint8_t running = 0;
    while (r.left() > 0) {
        tick += r.vlq(what);
        uint8_t status = r.byte(what);
        if (status == 0xFF) {
            const uint8_t type = r.byte(what);
            const uint32_t length = r.vlq(what);
            if (type == 0x2F) return tick;  // end of track: the rest is padding
            if (type == 0x51 && length == 3) {
                const size_t at = r.pos;
                r.skip(3, what);
                const uint32_t tempo =
                    (uint32_t(r.data[at]) << 16) | (uint32_t(r.data[at + 1]) << 8) | r.data[at + 2];
                if (tempo == 0) throw FileError("tempo of 0 microseconds per quarter in " + where);
                tempos.push_back({tick, tempo});
            } else {
                r.skip(length, what);
            }
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {  // system exclusive, or an escape
            r.skip(r.vlq(what), what);
            continue;
        }
        if (status >= 0xF0)
            throw FileError("system message " + hexByte(status) + " is not allowed in " + where);
        Message m;
        m.track = track;
        if (status < 0x80) {
            // Running status: the byte read is the first data byte. Kept
            // across meta and system-exclusive events, as many writers expect.
            if (!running) throw FileError("data byte without a status byte in " + where);
            m.data[1] = status;
            status = running;
            m.size = 1 + dataLength(status);
            if (m.size == 3) m.data[2] = r.byte(what);
        } else {
            running = status;
            m.size = 1 + dataLength(status);
            m.data[1] = r.byte(what);
            if (m.size == 3) m.data[2] = r.byte(what);
        }
        m.data[0] = status;
        for (int i = 1; i < m.size; ++i)
            if (m.data[i] & 0x80)
                throw FileError("status byte " + hexByte(m.data[i]) +
                                " where data was expected in " + where);
        if (out.size() >= kMaxMessages)
            throw FileError("more than " + std::to_string(kMaxMessages) +
                            " messages; pelqa plays songs of at most that many");
        out.push_back({tick, m});
    }
    return tick;  // no end-of-track event: the chunk's end ends it
}

// Finds the SMF inside a RIFF "RMID" file, or returns the bytes unchanged.
Reader unwrapRiff(const std::vector<uint8_t>& bytes) {
    Reader r{bytes.data(), bytes.size()};
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0) return r;
    if (std::memcmp(bytes.data() + 8, "RMID", 4) != 0)
        throw FileError("a RIFF file that holds no MIDI data");
    r.pos = 12;
    while (r.left() >= 8) {
        const uint8_t* id = r.data + r.pos;
        r.pos += 4;
        const uint32_t length = r.data[r.pos] | (uint32_t(r.data[r.pos + 1]) << 8) |
                                (uint32_t(r.data[r.pos + 2]) << 16) |
                                (uint32_t(r.data[r.pos + 3]) << 24);
        r.pos += 4;
        if (std::memcmp(id, "data", 4) == 0) {
            if (length > r.left()) throw FileError("the RIFF data chunk is truncated");
            return Reader{r.data + r.pos, length};
        }
        // Chunks are padded to an even length.
        const uint64_t padded = uint64_t(length) + (length & 1u);
        if (padded > r.left()) break;
        r.pos += size_t(padded);
    }
    throw FileError("a RIFF MIDI file without a data chunk");
}

}  // namespace

Song parse(const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) throw FileError("the file is empty");
    Reader r = unwrapRiff(bytes);
    if (r.left() < 8 || std::memcmp(r.data, "MThd", 4) != 0)
        throw FileError("not a Standard MIDI File (no MThd header)");
    r.pos = 4;
    const uint32_t headerLength = r.be(4, "the header");
    if (headerLength < 6) throw FileError("the header chunk is too short");
    const size_t headerEnd = r.pos + headerLength;
    const int format = int(r.be(2, "the header"));
    const int tracks = int(r.be(2, "the header"));
    const uint16_t division = uint16_t(r.be(2, "the header"));
    if (headerEnd > r.size) throw FileError("the header chunk is truncated");
    r.pos = headerEnd;
    if (format == 2) throw FileError("format 2 (independent patterns) is not supported");
    if (format > 2) throw FileError("unknown MIDI file format " + std::to_string(format));
    if (tracks == 0) throw FileError("the file declares no tracks");
    if (format == 0 && tracks != 1)
        throw FileError("a format 0 file must have exactly one track, not " +
                        std::to_string(tracks));
    if (division == 0) throw FileError("time division of 0 ticks per quarter note");

    std::vector<TickMessage> timed;
    std::vector<TempoChange> tempos;
    uint64_t endTick = 0;
    int found = 0;
    while (found < tracks) {
        if (r.left() < 8)
            throw FileError("the file ends after " + std::to_string(found) + " of " +
                            std::to_string(tracks) + " tracks");
        const uint8_t* id = r.data + r.pos;
        r.pos += 4;
        const uint32_t length = r.be(4, "a chunk header");
        if (length > r.left())
            throw FileError(std::memcmp(id, "MTrk", 4) == 0
                                ? "track " + std::to_string(found + 1) + " is truncated"
                                : std::string("a chunk is truncated"));
        if (std::memcmp(id, "MTrk", 4) == 0) {
            Reader body{r.data + r.pos, length};
            endTick = std::max(endTick, parseTrack(body, uint16_t(found), timed, tempos));
            ++found;
        }
        r.pos += length;  // unknown chunks are skipped, as the format asks
    }

    // Order by tick, then track, then file order (the sort is stable).
    std::stable_sort(timed.begin(), timed.end(), [](const TickMessage& a, const TickMessage& b) {
        if (a.tick != b.tick) return a.tick < b.tick;
        return a.message.track < b.message.track;
    });
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });

    // Seconds of a tick: walk the tempo map alongside the sorted messages.
    Song song;
    song.format = format;
    song.trackCount = tracks;
    song.tempoChanges = int(tempos.size());
    const bool smpte = division & 0x8000u;
    double smpteTicksPerSecond = 0;
    if (smpte) {
        const int fps = -int(int8_t(division >> 8));
        const int ticksPerFrame = division & 0xFF;
        if ((fps != 24 && fps != 25 && fps != 29 && fps != 30) || ticksPerFrame == 0)
            throw FileError("invalid SMPTE time division");
        smpteTicksPerSecond = (fps == 29 ? 29.97 : double(fps)) * ticksPerFrame;
    }
    size_t nextTempo = 0;
    uint64_t segmentTick = 0;
    double segmentSeconds = 0;
    double secondsPerTick = kDefaultTempo / (1e6 * division);
    auto secondsAt = [&](uint64_t tick) {
        if (smpte) return double(tick) / smpteTicksPerSecond;
        while (nextTempo < tempos.size() && tempos[nextTempo].tick <= tick) {
            segmentSeconds += double(tempos[nextTempo].tick - segmentTick) * secondsPerTick;
            segmentTick = tempos[nextTempo].tick;
            secondsPerTick = tempos[nextTempo].microsPerQuarter / (1e6 * division);
            ++nextTempo;
        }
        return segmentSeconds + double(tick - segmentTick) * secondsPerTick;
    };
    song.messages.reserve(timed.size());
    for (TickMessage& t : timed) {
        t.message.seconds = secondsAt(t.tick);
        song.messages.push_back(t.message);
    }
    song.lengthSeconds = secondsAt(endTick);
    if (!song.messages.empty())
        song.lengthSeconds = std::max(song.lengthSeconds, song.messages.back().seconds);
    return song;
}

Song load(const std::string& path) {
    std::string bytes;
    try {
        bytes = tool::readInput(path, kMaxFileBytes, true);
    } catch (const tool::InputError& e) {
        throw FileError(std::string(e.what()) == "it is far too large" ? "too large for a MIDI file"
                                                                        : e.what());
    }
    return parse(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

}  // namespace midi
