/*
 * Keeps stereo render blocks as interleaved 32-bit floats in a temporary file and reads them back
 * from the start as separate double channels. append narrows each sample to float and writes whole
 * blocks. replay rewinds, fills one buffer of up to maxFrames frames per pass, splits it and calls
 * take until a pass yields no whole frame. Every failing system call ends in fail, which throws
 * with the errno text.
 */
#include "tools/FloatSpool.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tools/OutputTarget.h"
#include "tools/ToolError.h"

namespace tool {

FloatSpool::FloatSpool(const std::string& folder) {
    std::string pattern = folder + "/.pelqa-level.XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    // mkstemp fills in the XXXXXX and opens the file; unlinking the name right after leaves fd as
    // the only way to the data.
    fd = ::mkstemp(name.data());
    if (fd < 0) fail(errno);
    ::unlink(name.data());
}

FloatSpool::~FloatSpool() {
    if (fd >= 0) ::close(fd);
}

void FloatSpool::fail(int error) const {
    throw ToolError(kExitOutput,
                    "cannot keep the render for --normalize: " + std::string(std::strerror(error)));
}

void FloatSpool::append(const double* l, const double* r, int32_t frames) {
    // The buffer is reused across calls, so it is reallocated only when a block is larger than any
    // before it.
    interleaved.resize(2 * size_t(frames));
    for (int32_t i = 0; i < frames; ++i) {
        interleaved[2 * size_t(i)] = float(l[i]);
        interleaved[2 * size_t(i) + 1] = float(r[i]);
    }
    if (!writeAll(fd, interleaved.data(), interleaved.size() * sizeof(float))) fail(errno);
}

void FloatSpool::replay(int32_t maxFrames,
                        const std::function<void(const double*, const double*, int32_t)>& take) {
    if (::lseek(fd, 0, SEEK_SET) != 0) fail(errno);
    interleaved.resize(2 * size_t(maxFrames));
    left.resize(size_t(maxFrames));
    right.resize(size_t(maxFrames));
    const size_t frameBytes = 2 * sizeof(float);
    for (;;) {
        size_t got = 0;
        char* into = reinterpret_cast<char*>(interleaved.data());
        const size_t want = size_t(maxFrames) * frameBytes;
        while (got < want) {
            const ssize_t n = ::read(fd, into + got, want - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) fail(errno);
            // End of file ends the fill early, so the last block may hold fewer than maxFrames
            // frames.
            if (n == 0) break;
            got += size_t(n);
        }
        // Eight bytes make a frame, and a partial frame is dropped: 20 bytes read give 2 frames.
        const int32_t frames = int32_t(got / frameBytes);
        if (frames == 0) return;
        for (int32_t i = 0; i < frames; ++i) {
            left[size_t(i)] = interleaved[2 * size_t(i)];
            right[size_t(i)] = interleaved[2 * size_t(i) + 1];
        }
        take(left.data(), right.data(), frames);
    }
}

}  // namespace tool
