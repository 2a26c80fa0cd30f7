#include "tools/PluginHost.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "tools/CrashGuard.h"
#include "tools/ToolError.h"

namespace tool {
namespace {

using EntryPoint = vst::AEffect* (*)(vst::HostCallback);

// Requests our interface layer has no name for, as numbered by the interface.
constexpr int32_t kHostGetCurrentProcessLevel = 23;
constexpr intptr_t kProcessLevelOffline = 4;  // rendering faster than real time, not live
constexpr intptr_t kProcessPrecision32 = 0;
constexpr intptr_t kProcessPrecision64 = 1;

constexpr int32_t kMaxChannels = 256;  // more is a broken record, not a plug-in

// The host being created while the entry point runs (the plug-in has no
// record yet to carry a pointer back to us).
PluginHost* loading = nullptr;

// Asked by the plug-in. Only what an offline renderer knows is answered;
// every other request gets 0, which the interface reads as "not supported".
intptr_t hostCallback(vst::AEffect* effect, int32_t opcode, int32_t, intptr_t, void* ptr,
                      float) {
    const PluginHost* host = loading;
    if (effect && effect->user) host = static_cast<const PluginHost*>(effect->user);
    switch (opcode) {
    case vst::audioMasterVersion: return vst::kVstVersion;
    case vst::audioMasterGetSampleRate: return host ? intptr_t(host->sampleRate()) : 0;
    case vst::audioMasterGetBlockSize: return host ? host->maxBlock() : 0;
    case vst::audioMasterGetVendorString:
        if (ptr) std::strcpy(static_cast<char*>(ptr), "Tenvik Software");
        return ptr ? 1 : 0;
    case vst::audioMasterGetProductString:
        if (ptr) std::strcpy(static_cast<char*>(ptr), "pelqa render");
        return ptr ? 1 : 0;
    case vst::audioMasterGetVendorVersion: return 1000;
    case kHostGetCurrentProcessLevel: return kProcessLevelOffline;
    case vst::audioMasterCanDo: {
        const char* what = static_cast<const char*>(ptr);
        if (!what) return 0;
        for (const char* yes : {"sendVstEvents", "sendVstMidiEvent"})
            if (std::strcmp(what, yes) == 0) return 1;
        return 0;
    }
    default: return 0;
    }
}

// dlopen looks a bare file name up in the library path, not the current
// folder: a name without a slash is meant as a file here.
std::string asFilePath(const std::string& path) {
    return path.find('/') == std::string::npos ? "./" + path : path;
}

}  // namespace

std::string defaultPluginPath() {
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "pelqa.so";
    self[n] = 0;
    std::string dir(self);
    const size_t slash = dir.rfind('/');
    dir = slash == std::string::npos ? std::string(".") : dir.substr(0, slash);
    // Installed, the program is in PREFIX/bin and the plug-in in PREFIX/lib/vst.
    const std::string installed = dir + "/../lib/vst/pelqa.so";
    if (::access((dir + "/pelqa.so").c_str(), F_OK) != 0 && ::access(installed.c_str(), F_OK) == 0)
        return installed;
    return dir + "/pelqa.so";
}

PluginHost::PluginHost(const std::string& path, double sampleRate, int32_t maxBlock)
    : rate(sampleRate), blockSize(maxBlock) {
    if (::access(path.c_str(), F_OK) != 0)
        throw ToolError(kExitPlugin, "cannot load plug-in " + path + ": no such file");
    library = ::dlopen(asFilePath(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = ::dlerror();
        throw ToolError(kExitPlugin, std::string("cannot load plug-in: ") + (why ? why : path));
    }
    auto entry = reinterpret_cast<EntryPoint>(::dlsym(library, "VSTPluginMain"));
    if (!entry) entry = reinterpret_cast<EntryPoint>(::dlsym(library, "main"));
    if (!entry)
        throw ToolError(kExitPlugin, path + " is not a VST 2.4 plug-in (no VSTPluginMain or main)");

    loading = this;
    {
        CrashGuard::Inside inside("creating the plug-in");
        fx = entry(hostCallback);
    }
    loading = nullptr;
    if (!fx) throw ToolError(kExitPlugin, path + " returned no plug-in");
    if (fx->magic != vst::kEffectMagic || !fx->dispatcher) {
        fx = nullptr;  // not ours to close: we cannot trust the record
        throw ToolError(kExitPlugin, path + " returned a record that is not a VST 2.4 plug-in");
    }
    fx->user = this;
    dispatch(vst::effOpen);
    if (fx->numOutputs < 1) throw ToolError(kExitPlugin, path + " has no audio outputs");
    if (fx->numOutputs > kMaxChannels || fx->numInputs > kMaxChannels)
        throw ToolError(kExitPlugin, path + " claims " + std::to_string(fx->numInputs) +
                                         " inputs and " + std::to_string(fx->numOutputs) +
                                         " outputs; that cannot be right");
    dispatch(vst::effSetSampleRate, 0, 0, nullptr, float(rate));
    dispatch(vst::effSetBlockSize, 0, maxBlock);
}

PluginHost::~PluginHost() {
    if (!fx) return;
    stop();
    dispatch(vst::effClose);
    // The library stays loaded: some plug-ins leave threads or exit
    // handlers behind, and the process ends soon anyway.
}

intptr_t PluginHost::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                              float opt) {
    CrashGuard::Inside inside("answering a host request");
    return fx->dispatcher(fx, opcode, index, value, ptr, opt);
}

bool PluginHost::hasPelqaShape() const {
    return fx->numParams == 25 && fx->numPrograms == 99;
}

std::string PluginHost::text(int32_t opcode, int32_t index) {
    // Far larger than any limit: some plug-ins write past the nominal one.
    std::vector<char> buffer(512, 0);
    dispatch(opcode, index, 0, buffer.data());
    buffer.back() = 0;
    return buffer.data();
}

std::string PluginHost::effectName() { return text(vst::effGetEffectName); }
std::string PluginHost::vendor() { return text(vst::effGetVendorString); }
std::string PluginHost::product() { return text(vst::effGetProductString); }
int32_t PluginHost::vendorVersion() { return int32_t(dispatch(vst::effGetVendorVersion)); }
int32_t PluginHost::program() { return int32_t(dispatch(vst::effGetProgram)); }
void PluginHost::setProgram(int32_t index) { dispatch(vst::effSetProgram, 0, index); }
std::string PluginHost::programName() { return text(vst::effGetProgramName); }
std::string PluginHost::parameterName(int32_t index) { return text(vst::effGetParamName, index); }
std::string PluginHost::parameterLabel(int32_t index) { return text(vst::effGetParamLabel, index); }
std::string PluginHost::parameterDisplay(int32_t index) {
    return text(vst::effGetParamDisplay, index);
}

void PluginHost::setProgramName(const std::string& name) {
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back(0);
    dispatch(vst::effSetProgramName, 0, 0, buffer.data());
}

std::string PluginHost::programNameAt(int32_t index) {
    std::vector<char> buffer(512, 0);
    // effGetProgramNameIndexed: index is the program, value the category (-1: all).
    if (dispatch(vst::effGetProgramNameIndexed, index, -1, buffer.data())) {
        buffer.back() = 0;
        return buffer.data();
    }
    const int32_t current = program();
    setProgram(index);
    std::string name = programName();
    setProgram(current);
    return name;
}

void PluginHost::start(bool doublePrecision) {
    if (running) return;
    // Told while switched off, as the interface asks.
    dispatch(vst::effSetProcessPrecision, 0,
             doublePrecision ? kProcessPrecision64 : kProcessPrecision32);
    dispatch(vst::effMainsChanged, 0, 1);
    dispatch(vst::effStartProcess);
    running = true;
}

void PluginHost::stop() {
    if (!running) return;
    dispatch(vst::effStopProcess);
    dispatch(vst::effMainsChanged, 0, 0);
    running = false;
}

}  // namespace tool
