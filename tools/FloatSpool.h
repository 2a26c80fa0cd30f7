// The render kept as 32-bit float frames in a file without a name, so a
// level can be chosen from the whole song's peak and applied in a second
// pass over the file, without rendering again.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tool {

class FloatSpool {
public:
    // In `folder`; the file has no name from the start, so it vanishes
    // however the process ends. Throws ToolError (kExitOutput).
    explicit FloatSpool(const std::string& folder);
    ~FloatSpool();
    FloatSpool(const FloatSpool&) = delete;
    FloatSpool& operator=(const FloatSpool&) = delete;

    void append(const double* left, const double* right, int32_t frames);

    // Hands back every frame in order, in blocks of at most `maxFrames`.
    void replay(int32_t maxFrames,
                const std::function<void(const double*, const double*, int32_t)>& take);

private:
    [[noreturn]] void fail(int error) const;

    int fd = -1;
    std::vector<float> interleaved;
    std::vector<double> left, right;
};

}  // namespace tool
