#include "tools/WavWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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
    switch (format) {
    case SampleFormat::Pcm16: return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    case SampleFormat::Pcm24: return SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    case SampleFormat::Float: return SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    }
    return 0;
}

}  // namespace

WavWriter::WavWriter(const std::string& path, int sampleRate, SampleFormat format)
    : finalPath(path) {
    auto fail = [&](const std::string& why) {
        throw ToolError(kExitOutput, "cannot write " + path + ": " + why);
    };
    if (path.empty() || path.back() == '/') fail("it names a folder, not a file");
    struct stat existing;
    if (::stat(path.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) fail("it is a folder");

    // Hidden, beside the final file: the rename then stays on one file system.
    std::string pattern = folderOf(path) + "/." + fileOf(path) + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    const int fd = ::mkstemp(name.data());
    if (fd < 0) fail(std::strerror(errno));
    temporaryPath = name.data();
    // mkstemp makes the file private; give it the usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    CrashGuard::setTemporaryFile(temporaryPath.c_str());

    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 2;
    info.format = sndfileFormat(format);
    file = sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
    if (!file) {
        ::close(fd);
        abandon();
        fail(sf_strerror(nullptr));
    }
    // Overs clip at full scale instead of wrapping round in integer formats.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

WavWriter::~WavWriter() {
    if (!committed) abandon();
}

void WavWriter::abandon() {
    if (file) sf_close(file);
    file = nullptr;
    if (!temporaryPath.empty()) ::unlink(temporaryPath.c_str());
    CrashGuard::setTemporaryFile(nullptr);
}

void WavWriter::write(const double* left, const double* right, int32_t frames) {
    interleaved.resize(size_t(frames) * 2);
    for (int32_t i = 0; i < frames; ++i) {
        interleaved[2 * size_t(i)] = left[i];
        interleaved[2 * size_t(i) + 1] = right[i];
    }
    if (sf_writef_double(file, interleaved.data(), frames) != frames)
        throw ToolError(kExitOutput, "cannot write " + finalPath + ": " + sf_strerror(file));
}

void WavWriter::commit() {
    sf_write_sync(file);
    const int closed = sf_close(file);
    file = nullptr;
    if (closed != 0)
        throw ToolError(kExitOutput, "cannot write " + finalPath + ": " + sf_error_number(closed));
    if (::rename(temporaryPath.c_str(), finalPath.c_str()) != 0)
        throw ToolError(kExitOutput, "cannot write " + finalPath + ": " + std::strerror(errno));
    committed = true;
    CrashGuard::setTemporaryFile(nullptr);
}

}  // namespace tool
