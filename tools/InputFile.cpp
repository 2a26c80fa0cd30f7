/*
 * Reads a whole input after checking its kind with stat, or fstat for standard input. Named pipes
 * are opened without blocking, so awaitData's poll does the waiting and prints a note after
 * kWaitNoteMilliseconds. The data is then read in 64 KiB pieces until end of file. The size limit
 * is checked twice: against st_size for a regular file before any read, and against the running
 * total for every input, since a pipe has no size ahead of time.
 */
#include "tools/InputFile.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tool {
namespace {

[[noreturn]] void fail(const std::string& why) { throw InputError(why); }

// Every text starts with "it is ", which the standard-input message strips with substr(3).
// Anything that is neither a folder nor a socket is called a device.
std::string kindRefused(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a folder";
    if (S_ISSOCK(mode)) return "it is a socket, not a file or a pipe";
    return "it is a device, not a file or a pipe";
}

// Waits until the pipe has data or its writer is gone, with a word to the
// user when that takes long.
void awaitData(int fd, const std::string& name) {
    // Any result but a timeout returns at once, whether data, a hang-up or an error; the read that
    // follows handles what the descriptor holds.
    pollfd p{fd, POLLIN, 0};
    int ready;
    while ((ready = ::poll(&p, 1, kWaitNoteMilliseconds)) < 0 && errno == EINTR) {
    }
    if (ready != 0) return;
    std::fprintf(stderr, "pelqa: waiting for data on %s\n", name.c_str());
    // The second poll has no timeout, so the note is printed at most once.
    while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
    }
}

// Closes only a descriptor readInput opened itself, so standard input is never closed here.
class Descriptor {
public:
    explicit Descriptor(int fd, bool owned) : fd(fd), owned(owned) {}
    ~Descriptor() {
        if (owned && fd >= 0) ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd;
    bool owned;
};

}  // namespace

std::string readInput(const std::string& path, size_t limit, bool allowStandardInput) {
    // "-" means standard input only when allowStandardInput is true; otherwise it is an ordinary
    // path.
    const bool standardInput = allowStandardInput && path == "-";
    const std::string name = standardInput ? std::string("standard input") : path;
    struct stat info;
    if (standardInput) {
        if (::fstat(STDIN_FILENO, &info) != 0) fail(std::strerror(errno));
        // Sockets are accepted on standard input only; for a named path they are refused.
        if (!S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode) && !S_ISSOCK(info.st_mode))
            fail(S_ISCHR(info.st_mode) && ::isatty(STDIN_FILENO)
                     ? "standard input is a terminal; pipe the file in or name it"
                     : "standard input " + kindRefused(info.st_mode).substr(3));
    } else {
        if (::stat(path.c_str(), &info) != 0) fail(std::strerror(errno));
        if (!S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode)) fail(kindRefused(info.st_mode));
    }
    if (S_ISREG(info.st_mode) && size_t(info.st_size) > limit) fail("it is far too large");
    // A FIFO counts as a pipe, and so does a socket on standard input.
    const bool pipe = !S_ISREG(info.st_mode);

    // A named pipe is opened without waiting for its writer (an ordinary
    // open would hang there without a word); the wait happens in poll.
    Descriptor in(standardInput ? STDIN_FILENO
                                : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (pipe ? O_NONBLOCK : 0)),
                  !standardInput);
    if (in.fd < 0) fail(std::strerror(errno));
    if (pipe) {
        awaitData(in.fd, name);
        // O_NONBLOCK is cleared after the wait so read blocks instead of failing with EAGAIN.
        // Standard input's flags are left alone, since it was not opened here.
        if (!standardInput) ::fcntl(in.fd, F_SETFL, ::fcntl(in.fd, F_GETFL) & ~O_NONBLOCK);
    }
    std::string contents;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(in.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail(std::strerror(errno));
        if (n == 0) break;
        // Checked before appending: a 65536-byte piece that would carry the total past the limit
        // fails without being kept.
        if (contents.size() + size_t(n) > limit) fail("it is far too large");
        contents.append(buffer, size_t(n));
    }
    return contents;
}

}  // namespace tool
