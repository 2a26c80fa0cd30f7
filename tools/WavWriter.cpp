#include "tools/WavWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/CrashGuard.h"
#include "tools/ToolError.h"

namespace tool {
namespace {

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string fileOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int sndfileFormat(SampleFormat format) {
    // RF64 that libsndfile writes as plain WAV while the file stays below
    // 4 GiB (SFC_RF64_AUTO_DOWNGRADE), so a plain WAV header never wraps.
    switch (format) {
    case SampleFormat::Pcm16: return SF_FORMAT_RF64 | SF_FORMAT_PCM_16;
    case SampleFormat::Pcm24: return SF_FORMAT_RF64 | SF_FORMAT_PCM_24;
    case SampleFormat::Float: return SF_FORMAT_RF64 | SF_FORMAT_FLOAT;
    }
    return 0;
}

std::string temporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
}

// A file without a name in the folder for temporary files: it vanishes with
// the process, however that ends.
int anonymousFile() {
    std::string pattern = temporaryFolder() + "/pelqa.XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    const int fd = ::mkstemp(name.data());
    if (fd >= 0) ::unlink(name.data());
    return fd;
}

}  // namespace

std::string WavWriter::scratchFolder() const {
    return target.kind == OutputTarget::Kind::Stream ? temporaryFolder() : folderOf(target.path);
}

void WavWriter::fail(const std::string& why) const {
    throw ToolError(kExitOutput, "cannot write " + shownPath + ": " + why);
}

WavWriter::WavWriter(const std::string& path, int sampleRate, SampleFormat format)
    : shownPath(path), target(examineOutput(path)) {
    int fd = -1;
    if (target.kind == OutputTarget::Kind::Stream) {
        streamFd = openStream(target, path);
        if (::lseek(streamFd, 0, SEEK_CUR) >= 0) {
            fd = streamFd;  // a device that seeks, such as /dev/null
        } else {
            // A WAV header is finished last, which a pipe cannot take back.
            spoolFd = anonymousFile();
            if (spoolFd < 0) fail(std::string("no temporary file: ") + std::strerror(errno));
            fd = spoolFd;
        }
    } else {
        // Hidden, beside the final file: the rename then stays on one file system.
        std::string pattern = folderOf(target.path) + "/." + fileOf(target.path) + ".XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back(0);
        fd = ::mkstemp(name.data());
        if (fd < 0) fail(std::strerror(errno));
        temporaryPath = name.data();
        // mkstemp makes the file private: give it the old file's permissions,
        // or those a new file gets.
        mode_t mode = target.mode;
        if (target.kind == OutputTarget::Kind::NewFile) {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        ::fchmod(fd, mode);
        // Run as root, the file also keeps its owner (best effort, as a
        // user may not give files away).
        if (target.kind == OutputTarget::Kind::RegularFile && ::geteuid() == 0)
            (void)::fchown(fd, target.owner, target.group);
        temporaryFd = fd;
        CrashGuard::setTemporaryFile(temporaryPath.c_str());
    }

    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 2;
    info.format = sndfileFormat(format);
    // The spool stays open after libsndfile is done with it, to be copied,
    // and the temporary file, to be flushed to disk.
    file = sf_open_fd(fd, SFM_WRITE, &info, fd == streamFd ? SF_TRUE : SF_FALSE);
    if (!file) {
        const std::string why = sf_strerror(nullptr);
        abandon();
        fail(why);
    }
    if (fd == streamFd) streamFd = -1;  // libsndfile closes it now
    sf_command(file, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
    // Overs clip at full scale instead of wrapping round in integer formats.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

WavWriter::~WavWriter() {
    if (!committed) abandon();
}

void WavWriter::abandon() {
    if (file) sf_close(file);
    file = nullptr;
    if (temporaryFd >= 0) ::close(temporaryFd);
    temporaryFd = -1;
    if (!temporaryPath.empty()) ::unlink(temporaryPath.c_str());
    temporaryPath.clear();
    if (spoolFd >= 0) ::close(spoolFd);
    spoolFd = -1;
    if (streamFd >= 0) ::close(streamFd);
    streamFd = -1;
    CrashGuard::setTemporaryFile(nullptr);
}

void WavWriter::write(const double* left, const double* right, int32_t frames, double gain) {
    interleaved.resize(size_t(frames) * 2);
    for (int32_t i = 0; i < frames; ++i) {
        interleaved[2 * size_t(i)] = left[i] * gain;
        interleaved[2 * size_t(i) + 1] = right[i] * gain;
    }
    if (sf_writef_double(file, interleaved.data(), frames) != frames) fail(sf_strerror(file));
}

void WavWriter::commit() {
    // No sf_write_sync before the close: it would fix the header as RF64
    // before libsndfile decides whether the file may stay plain WAV.
    const int closed = sf_close(file);
    file = nullptr;
    if (closed != 0) fail(sf_error_number(closed));
    if (temporaryFd >= 0) {
        const bool synced = ::fsync(temporaryFd) == 0;
        const int error = errno;
        const bool closedOk = ::close(temporaryFd) == 0;
        temporaryFd = -1;
        if (!synced || !closedOk) fail(std::strerror(synced ? errno : error));
    }
    if (spoolFd >= 0) {
        // The finished file, copied into the pipe.
        if (::lseek(spoolFd, 0, SEEK_SET) != 0) fail(std::strerror(errno));
        std::vector<char> buffer(1 << 16);
        for (;;) {
            const ssize_t n = ::read(spoolFd, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) fail(std::strerror(errno));
            if (n == 0) break;
            if (!writeAll(streamFd, buffer.data(), size_t(n))) fail(std::strerror(errno));
        }
        ::close(spoolFd);
        spoolFd = -1;
        if (::close(streamFd) != 0) fail(std::strerror(errno));
        streamFd = -1;
    }
    if (!temporaryPath.empty() && ::rename(temporaryPath.c_str(), target.path.c_str()) != 0)
        fail(std::strerror(errno));
    temporaryPath.clear();
    committed = true;
    CrashGuard::setTemporaryFile(nullptr);
}

}  // namespace tool
