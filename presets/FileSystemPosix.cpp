// Whole-file reads and safe replacement on POSIX systems.
#include "presets/FileSystem.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>

namespace {

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// A saved file replaces what a symbolic link points to, not the link.
std::string resolveTarget(const std::string& path) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return path;
    std::string target = resolved;
    ::free(resolved);
    return target;
}

}  // namespace

bool readWholeFile(const std::string& path, std::string& contents) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::string data;
    char buffer[65536];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;  // a folder, or a read error
            break;
        }
        if (n == 0) break;
        try {
            data.append(buffer, static_cast<size_t>(n));
        } catch (...) {
            ok = false;
            break;
        }
    }
    ::close(fd);
    if (ok) contents.swap(data);
    return ok;
}

bool replaceFileContents(const std::string& path, const std::string& contents) {
    const std::string target = resolveTarget(path);
    mode_t mode = 0666;  // narrowed by the umask, as a newly created file would be
    struct stat existing;
    bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists) {
        // A file the user may not write stays as it is, even where the
        // folder would let us put a new one in its place.
        if (!S_ISREG(existing.st_mode) || ::access(target.c_str(), W_OK) != 0) return false;
        mode = existing.st_mode & 07777;
    }

    static std::atomic<unsigned> counter{0};
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = target + ".tmp" + std::to_string(::getpid()) + "-" +
                    std::to_string(counter.fetch_add(1));
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;

    bool ok = writeAll(fd, contents.data(), contents.size());
    if (ok && exists) (void)::fchmod(fd, mode);  // best effort: the old file's mode, not the umask's
    if (ok) ok = ::fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    if (ok) ok = ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}
