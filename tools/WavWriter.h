// Writes a stereo WAV file with libsndfile. A file goes into a temporary
// file beside the requested one and is put in place only when everything
// was written: a failed or interrupted render never leaves a half-written
// file under the requested name, and an older file of that name stays as
// it was. A device or a pipe is written to, never replaced (see
// OutputTarget). A file that outgrows the 4 GiB of the WAV header becomes
// RF64; smaller files stay plain WAV.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <sndfile.h>

#include "tools/OutputTarget.h"

namespace tool {

enum class SampleFormat { Pcm16, Pcm24, Float };

class WavWriter {
public:
    // Checks the target and creates the temporary file at once, so an
    // unwritable path is known before any rendering. A pipe is opened at
    // once too, which waits for its reader. Throws ToolError (kExitOutput).
    WavWriter(const std::string& path, int sampleRate, SampleFormat format);
    // Removes the temporary file unless commit() succeeded.
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Appends frames of the two channels, scaled by `gain`. Throws
    // ToolError (kExitOutput).
    void write(const double* left, const double* right, int32_t frames, double gain = 1.0);

    // Finishes the file and puts it in place. Throws ToolError.
    void commit();

    const std::string& path() const { return shownPath; }

    // Where scratch data of the same size as the file belongs: beside the
    // file, or in the temporary folder when the output is a device or pipe.
    std::string scratchFolder() const;

private:
    [[noreturn]] void fail(const std::string& why) const;
    void abandon();

    std::string shownPath;
    OutputTarget target;
    std::string temporaryPath;
    int temporaryFd = -1;
    int streamFd = -1;  // a device or pipe to write to
    int spoolFd = -1;   // for a pipe: the whole file, copied into it at the end
    SNDFILE* file = nullptr;
    std::vector<double> interleaved;
    bool committed = false;
};

}  // namespace tool
