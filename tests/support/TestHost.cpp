/*
 * Implements the test host declared in TestHost.h. The callback appends each request to one
 * process-wide log and answers only the version query. Instance obtains the plug-in from
 * VSTPluginMain, opens it in host order (open, sample rate, block size, mains on), and undoes that
 * in reverse when destroyed. Rendering runs the plug-in's own process call on two buffers and
 * returns one channel only after a byte-for-byte check that the other matches it.
 */
#include "tests/support/TestHost.h"

#include <cstring>
#include <stdexcept>

namespace testhost {

int HostLog::count(int32_t opcode) const {
    int n = 0;
    // The comparison yields a bool, which adds 1 for each matching call and 0 otherwise.
    for (const HostCall& c : calls) n += c.opcode == opcode;
    return n;
}

HostLog& hostLog() {
    // A single log serves every Instance in the process, so a test must clear calls itself before
    // counting.
    static HostLog log;
    return log;
}

intptr_t hostCallback(vst::AEffect*, int32_t opcode, int32_t index, intptr_t, void*, float opt) {
    hostLog().calls.push_back({opcode, index, opt});
    // Every other opcode gets 0, so the plug-in sees no host capabilities beyond the version.
    if (opcode == vst::audioMasterVersion) return hostLog().versionAnswer;
    return 0;
}

Instance::Instance() : fx(VSTPluginMain(hostCallback)) {
    // A null effect becomes an exception here, so no later dispatch goes through a null pointer.
    if (!fx) throw std::runtime_error("the plug-in refused to be created");
    dispatch(vst::effOpen);
    // Open comes first, then sample rate and block size, and mains-on last, so the plug-in knows
    // both settings before processing is switched on.
    dispatch(vst::effSetSampleRate, 0, 0, nullptr, 44100.0f);
    dispatch(vst::effSetBlockSize, 0, 512);
    dispatch(vst::effMainsChanged, 0, 1);
}

Instance::~Instance() {
    // Mains off before close mirrors the constructor's order.
    dispatch(vst::effMainsChanged, 0, 0);
    dispatch(vst::effClose);
}

intptr_t Instance::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    return fx->dispatcher(fx, opcode, index, value, ptr, opt);
}

std::string Instance::programName(int index) {
    // The zeroed buffer makes the result end where the plug-in's text ends, as long as that text
    // is shorter than 256 bytes.
    char text[256] = {};
    dispatch(vst::effGetProgramNameIndexed, index, 0, text);
    return text;
}

std::string Instance::parameterDisplay(int index) {
    char text[256] = {};
    dispatch(vst::effGetParamDisplay, index, 0, text);
    return text;
}

std::vector<float> Instance::render(int frames) {
    std::vector<float> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
    float* out[2] = {left.data(), right.data()};
    // Null inputs are passed because the synth takes no audio input.
    fx->processReplacing(fx, nullptr, out, frames);
    // The comparison is bitwise, so -0 against +0 counts as a difference, while identical NaN
    // patterns pass.
    if (std::memcmp(left.data(), right.data(), left.size() * sizeof(float)) != 0)
        throw std::runtime_error("the two outputs differ");
    return left;
}

std::vector<double> Instance::renderDouble(int frames) {
    std::vector<double> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
    double* out[2] = {left.data(), right.data()};
    fx->processDoubleReplacing(fx, nullptr, out, frames);
    if (std::memcmp(left.data(), right.data(), left.size() * sizeof(double)) != 0)
        throw std::runtime_error("the two outputs differ");
    return left;
}

}  // namespace testhost
