// Writes a stereo WAV file with libsndfile into a temporary file beside
// the requested one, and puts it in place only when everything was written:
// a failed or interrupted render never leaves a half-written file under the
// requested name, and an older file of that name stays as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <sndfile.h>

namespace tool {

enum class SampleFormat { Pcm16, Pcm24, Float };

class WavWriter {
public:
    // Creates the temporary file at once, so an unwritable path is known
    // before any rendering. Throws ToolError (kExitOutput).
    WavWriter(const std::string& path, int sampleRate, SampleFormat format);
    // Removes the temporary file unless commit() succeeded.
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Appends frames of the two channels. Throws ToolError (kExitOutput).
    void write(const double* left, const double* right, int32_t frames);

    // Finishes the file and renames it into place. Throws ToolError.
    void commit();

    const std::string& path() const { return finalPath; }

private:
    void abandon();

    std::string finalPath;
    std::string temporaryPath;
    SNDFILE* file = nullptr;
    std::vector<double> interleaved;
    bool committed = false;
};

}  // namespace tool
