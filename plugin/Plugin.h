// The VST 2.4 plug-in the host creates: identity and capabilities, the
// parameter catalogue with the editor's command indices, and the host's
// requests passed on to the synth object, which holds the bank, the
// parameters and the engine and knows nothing of VST.
//
// Its operations live in files by concern: Plugin.cpp (construction,
// identity), ProgramBank.cpp (programs), ParameterCatalogue.cpp
// (parameters and commands), PluginAudio.cpp (events and audio).
//
// Threads: which calls may come from which thread, and why none of them
// makes the audio thread wait, is the synth's matter (synth/Synth.h).
#pragma once

#include <cstdint>
#include <memory>

#include "plugin/EditorCommands.h"
#include "plugin/EditorHost.h"
#include "program/BankAccess.h"
#include "program/Program.h"
#include "synth/Synth.h"
#include "vst/AudioEffect.h"

constexpr int32_t kUniqueId = 760438320;  // '-', 'S', '^', '0'
constexpr int32_t kVendorVersion = 1000;
extern const char kEffectName[];
extern const char kVendorName[];

class Plugin : public vst::AudioEffectX, public BankAccess, private EditorHost {
public:
    explicit Plugin(vst::HostCallback host);
    ~Plugin() override;

    void suspend() override;
    void resume() override;
    void setSampleRate(float rate) override;
    void processReplacing(float** inputs, float** outputs, int32_t sampleFrames) override;
    void processDoubleReplacing(double** inputs, double** outputs, int32_t sampleFrames) override;
    void setParameter(int32_t index, float value) override;
    float getParameter(int32_t index) override;
    void setProgram(int32_t program) override;
    int32_t getProgram() override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    void getParameterLabel(int32_t index, char* label) override;
    void getParameterDisplay(int32_t index, char* text) override;
    void getParameterName(int32_t index, char* text) override;
    bool canParameterBeAutomated(int32_t index) override;
    bool getProgramNameIndexed(int32_t category, int32_t index, char* text) override;
    bool getOutputProperties(int32_t index, vst::VstPinProperties* properties) override;
    int32_t processEvents(vst::VstEvents* events) override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    int32_t getVendorVersion() override;
    int32_t canDo(char* text) override;

    virtual void resetEngine();
    virtual void nextProgram();
    virtual void prevProgram();
    virtual void updateEngine();
    virtual void noteOn(int32_t note, int32_t velocity);  // audio thread
    virtual int32_t getActiveVoices();

    // Used while the plug-in is built: overwrites one program, selects nothing.
    void fillProgram(int32_t index, const char* name, const float* values);

    // BankAccess, for the file commands and the preset menu.
    Program readProgram(int32_t index) override;
    void writePrograms(int32_t first, const Program* source, int32_t count) override;

    // Attaches the editor, or detaches it with nulls.
    void attachEditor(vst::AEffEditor* newEditor, EditorCommands* commands);

    // What the editor reads and reports (EditorHost).
    EditorHost& editorHost() { return *this; }

    // For tests and tools that look inside without a host's audio thread.
    Synth& synth() { return core; }
    const Engine& engineState() { return core.settledEngine(); }

private:
    // EditorHost
    int32_t currentProgram() override { return core.currentProgram(); }
    void programName(int32_t index, char* text) override;
    int32_t activeVoices() override { return core.activeVoices(); }
    float parameterValue(int32_t index) override { return core.parameter(index); }
    void controlChanged(int32_t tag, float value) override { setParameterAutomated(tag, value); }
    BankAccess& bank() override { return *this; }

    void runCommand(int32_t index, float value);
    void runMenuCommand(int32_t entry);
    void pushValuesToEditor();
    template <typename Sample>
    void process(Sample** outputs, int32_t sampleFrames);

    std::unique_ptr<Synth> synthCore;  // the bank, the parameters and the engine
    Synth& core;
    EditorCommands* editorCommands = nullptr;  // the editor's, or null
};
