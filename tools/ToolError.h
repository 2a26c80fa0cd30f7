// The tool's failures: a one-line message and the exit status it ends with.
#pragma once

#include <stdexcept>
#include <string>

namespace tool {

// Exit statuses, as `pelqa --help` lists them.
enum ExitCode : int {
    kExitOk = 0,
    kExitUsage = 1,   // the command line is wrong
    kExitInput = 2,   // a song, bank or preset cannot be read, or no such program
    kExitPlugin = 3,  // the plug-in cannot be loaded, or misbehaves
    kExitOutput = 4,  // the output file cannot be written
    // Stopped by a signal: 128 plus its number, as shells report it (129
    // SIGHUP, 130 SIGINT, 131 SIGQUIT, 143 SIGTERM).
    kExitSignalBase = 128,
};

class ToolError : public std::runtime_error {
public:
    ToolError(int exitCode, const std::string& message)
        : std::runtime_error(message), exitCode(exitCode) {}
    int exitCode;
};

}  // namespace tool
