// Reads a whole input file: a regular file, a named pipe, or standard input
// given as "-". A pipe may take its time: when nothing has arrived after a
// second, a note on standard error says what pelqa waits for. Devices,
// sockets and folders are refused, so nothing blocks on a terminal or reads
// a disk.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace tool {

// Why an input could not be read, in words that do not repeat its path.
class InputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Everything `path` holds ("-": standard input, when `allowStandardInput`).
// More than `limit` bytes is an error.
std::string readInput(const std::string& path, size_t limit, bool allowStandardInput);

// How long a pipe may stay silent before the note.
constexpr int kWaitNoteMilliseconds = 1000;

}  // namespace tool
