#include "tools/OutputTarget.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "tools/ToolError.h"

namespace tool {
namespace {

bool startsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// A link to an open file descriptor: its target is no path to put a new
// file at.
bool isOpenFileLink(const std::string& path) {
    if (startsWith(path, "/dev/std") || startsWith(path, "/dev/fd/") || startsWith(path, "/proc/"))
        return true;
    char* resolved = ::realpath(path.c_str(), nullptr);
    const bool viaProc = !resolved || startsWith(resolved, "/proc/");
    std::free(resolved);
    return viaProc && startsWith(path, "/dev/");
}

}  // namespace

OutputTarget examineOutput(const std::string& path) {
    auto fail = [&](const std::string& why) {
        throw ToolError(kExitOutput, "cannot write " + path + ": " + why);
    };
    if (path.empty() || path.back() == '/') fail("it names a folder, not a file");
    OutputTarget target;
    target.path = path;
    struct stat link;
    if (::lstat(path.c_str(), &link) != 0) {
        if (errno != ENOENT) fail(std::strerror(errno));
        return target;  // a new file; a missing folder shows when it is created
    }
    if (S_ISLNK(link.st_mode) && isOpenFileLink(path)) {
        // /dev/stdout and the like name a file this process has open, be
        // it a pipe, a terminal or a file the shell made: write into it.
        struct stat info;
        if (::stat(path.c_str(), &info) != 0) fail(std::strerror(errno));
        if (S_ISDIR(info.st_mode)) fail("it is a folder");
        target.kind = OutputTarget::Kind::Stream;
        return target;
    }
    if (S_ISLNK(link.st_mode)) {
        // Written through the link, as the preset saves do; a link that
        // leads nowhere is replaced like a missing file.
        char* resolved = ::realpath(path.c_str(), nullptr);
        if (!resolved) return target;
        target.path = resolved;
        std::free(resolved);
    }
    struct stat info;
    if (::stat(target.path.c_str(), &info) != 0) fail(std::strerror(errno));
    if (S_ISDIR(info.st_mode)) fail("it is a folder");
    if (S_ISSOCK(info.st_mode)) fail("it is a socket; pelqa writes files, devices and pipes");
    if (::access(target.path.c_str(), W_OK) != 0) fail(std::strerror(errno));
    if (S_ISREG(info.st_mode)) {
        target.kind = OutputTarget::Kind::RegularFile;
        target.mode = info.st_mode & 07777;
        target.owner = info.st_uid;
        target.group = info.st_gid;
    } else {
        target.kind = OutputTarget::Kind::Stream;
    }
    return target;
}

int openStream(const OutputTarget& target, const std::string& shownPath) {
    int fd;
    do {
        fd = ::open(target.path.c_str(), O_WRONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw ToolError(kExitOutput, "cannot write " + shownPath + ": " + std::strerror(errno));
    return fd;
}

bool isStandardOutput(const std::string& path) {
    struct stat file, out;
    return ::stat(path.c_str(), &file) == 0 && ::fstat(STDOUT_FILENO, &out) == 0 &&
           file.st_dev == out.st_dev && file.st_ino == out.st_ino;
}

bool writeAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= size_t(n);
    }
    return true;
}

}  // namespace tool
