// Loads a VST 2.4 plug-in library with dlopen and talks to it only through
// its entry point and the AEffect record, as a host application does.
#pragma once

#include <cstdint>
#include <string>

#include "vst/VstAbi.h"

namespace tool {

class PluginHost {
public:
    // Opens the library, creates one plug-in and opens it at the given rate
    // and block size. Throws ToolError (kExitPlugin) when the file is not a
    // VST 2.4 plug-in, returns no plug-in, or has no audio outputs.
    PluginHost(const std::string& path, double sampleRate, int32_t maxBlock);
    ~PluginHost();
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    vst::AEffect* effect() const { return fx; }
    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f);

    // Identity
    std::string effectName();
    std::string vendor();
    std::string product();
    int32_t vendorVersion();
    bool isSynth() const { return fx->flags & vst::effFlagsIsSynth; }
    bool canDouble() const { return fx->flags & vst::effFlagsCanDoubleReplacing; }
    // PELQA's bank and preset files fit only a plug-in of its shape.
    bool hasPelqaShape() const;

    // Programs and parameters
    int32_t numPrograms() const { return fx->numPrograms; }
    int32_t numParams() const { return fx->numParams; }
    int32_t program();
    void setProgram(int32_t index);
    std::string programName();  // of the current program
    void setProgramName(const std::string& name);
    // Without switching when the plug-in can tell, else by switching and back.
    std::string programNameAt(int32_t index);
    float parameter(int32_t index) { return fx->getParameter(fx, index); }
    void setParameter(int32_t index, float value) { fx->setParameter(fx, index, value); }
    std::string parameterName(int32_t index);
    std::string parameterDisplay(int32_t index);
    std::string parameterLabel(int32_t index);

    // Processing: resume before the first block, suspend after the last.
    void start(bool doublePrecision);
    void stop();

    double sampleRate() const { return rate; }
    int32_t maxBlock() const { return blockSize; }

private:
    std::string text(int32_t opcode, int32_t index = 0);

    void* library = nullptr;
    vst::AEffect* fx = nullptr;
    double rate;
    int32_t blockSize;
    bool running = false;
};

// The library beside this program's executable ("pelqa.so"), or where
// an installation puts it (../lib/vst/pelqa.so).
std::string defaultPluginPath();

}  // namespace tool
