// What an output path names, and how a file is put there. A new or regular
// file is written beside itself and renamed into place, keeping an existing
// file's permissions and writing through a symbolic link to its target; a
// device or pipe is written to directly, since replacing the node would
// destroy it (as root, `-o /dev/null` would). So is /dev/stdout and any
// other link to a file this process has open.
#pragma once

#include <sys/types.h>

#include <string>

namespace tool {

struct OutputTarget {
    enum class Kind {
        NewFile,      // nothing there yet: created with the umask's permissions
        RegularFile,  // an existing file: replaced, keeping `mode`
        Stream,       // a device or a pipe: opened and written in place
    };
    Kind kind = Kind::NewFile;
    std::string path;  // where to write: a symbolic link's final target
    mode_t mode = 0;   // an existing file's permission bits
    uid_t owner = 0;   // and its owner and group
    gid_t group = 0;
};

// Throws ToolError (kExitOutput) naming `path`, with the reason, for a
// folder, a socket, or a file that may not be written.
OutputTarget examineOutput(const std::string& path);

// Opens a Stream target for writing (a pipe waits for its reader). Throws
// ToolError (kExitOutput).
int openStream(const OutputTarget& target, const std::string& shownPath);

// True when `path` is the file standard output goes to (-o /dev/stdout):
// the commands then say what they wrote on standard error instead.
bool isStandardOutput(const std::string& path);

// Writes all of `size` bytes; false with errno set on failure.
bool writeAll(int fd, const void* data, size_t size);

}  // namespace tool
