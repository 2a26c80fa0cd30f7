// Standard MIDI Files (formats 0 and 1) read into one time-ordered list of
// channel messages, with the tempo map already applied.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace midi {

// A file that is not a Standard MIDI File or breaks its rules.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One channel message (note, controller, program change, pressure, bend).
struct Message {
    double seconds = 0;  // from the start of the song
    uint8_t data[3] = {0, 0, 0};
    uint8_t size = 0;    // 2 or 3 bytes
    uint16_t track = 0;  // which track chunk it came from
};

struct Song {
    int format = 0;
    int trackCount = 0;
    int tempoChanges = 0;      // tempo events seen across all tracks
    double lengthSeconds = 0;  // the latest end of track, or the last message
    std::vector<Message> messages;  // ordered by time, then by track, then as written
};

// The most channel messages a song may hold. Rendering keeps every message
// twice over (read, then placed at its frame), so this bounds the memory a
// song takes to about 300 MB; real songs hold a few thousand.
constexpr size_t kMaxMessages = size_t(1) << 21;

// Parses a whole file held in memory; a RIFF "RMID" wrapper is accepted.
// Throws FileError with a one-line reason.
Song parse(const std::vector<uint8_t>& bytes);

// Reads and parses a file, a named pipe, or standard input given as "-";
// the reason in the FileError names no path.
Song load(const std::string& path);

}  // namespace midi
