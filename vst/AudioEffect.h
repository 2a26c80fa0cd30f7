// Base classes a VST 2.4 plug-in derives from: they own the AEffect record
// the host sees, turn each host request into a virtual operation with a
// sensible default, and wrap the host callback.
#pragma once

#include <cstdint>

#include "vst/AEffEditor.h"
#include "vst/VstAbi.h"

namespace vst {

// Copies at most maxChars characters and always terminates: the host's
// buffers are maxChars + 1 bytes.
void copyString(char* dst, const char* src, int maxChars);

// Each instance embeds the AEffect record the host holds, so the object must outlive every host
// call made through it; it is deleted by the dispatch procedure on effClose. Only processReplacing
// has to be overridden; every other request has a default that stores the value or answers empty
// or zero.
class AudioEffect {
public:
    // The counts go into the record, and numPrograms also bounds effSetProgram requests.
    AudioEffect(HostCallback host, int32_t numPrograms, int32_t numParams);
    virtual ~AudioEffect();

    AEffect* getAeffect() { return &cEffect; }

    // Host requests.
    virtual void open() {}
    virtual void close() {}
    virtual void suspend() {}
    virtual void resume() {}
    // The stored rate and block size are what getSampleRate and getBlockSize return; an override
    // that skips the base keeps them at 44100 and 1024.
    virtual void setSampleRate(float rate) { sampleRate = rate; }
    virtual void setBlockSize(int32_t size) { blockSize = size; }
    virtual void processReplacing(float** inputs, float** outputs, int32_t sampleFrames) = 0;
    // The default writes nothing to the outputs, so a plug-in that sets canDoubleReplacing must
    // override it.
    virtual void processDoubleReplacing(double**, double**, int32_t) {}
    virtual void setParameter(int32_t, float) {}
    virtual float getParameter(int32_t) { return 0.0f; }
    // Stores whatever number the dispatcher passes, negative numbers included; any range handling
    // belongs to overrides.
    virtual void setProgram(int32_t program) { curProgram = program; }
    virtual int32_t getProgram() { return curProgram; }
    virtual void setProgramName(char*) {}
    // The name getters write only a terminator, so the host reads an empty string.
    virtual void getProgramName(char* name) { *name = 0; }
    virtual void getParameterLabel(int32_t, char* label) { *label = 0; }
    virtual void getParameterDisplay(int32_t, char* text) { *text = 0; }
    virtual void getParameterName(int32_t, char* text) { *text = 0; }
    // Both chunk calls return a byte count, with 0 meaning no chunk.
    virtual int32_t getChunk(void**, bool) { return 0; }
    virtual int32_t setChunk(void*, int32_t, bool) { return 0; }

    // Set-up calls made by the plug-in's constructor.
    virtual void setUniqueID(int32_t id) { cEffect.uniqueID = id; }
    virtual void setNumInputs(int32_t n) { cEffect.numInputs = n; }
    virtual void setNumOutputs(int32_t n) { cEffect.numOutputs = n; }
    virtual void canProcessReplacing(bool state = true) { setFlag(effFlagsCanReplacing, state); }
    virtual void canDoubleReplacing(bool state = true) { setFlag(effFlagsCanDoubleReplacing, state); }
    virtual void programsAreChunks(bool state = true) { setFlag(effFlagsProgramChunks, state); }
    virtual void setInitialDelay(int32_t delay) { cEffect.initialDelay = delay; }
    virtual void setEditor(AEffEditor* newEditor);

    float getSampleRate() const { return sampleRate; }
    int32_t getBlockSize() const { return blockSize; }
    AEffEditor* getEditor() const { return editor; }

    // Calls into the host.
    virtual int32_t getMasterVersion();
    virtual void setParameterAutomated(int32_t index, float value);
    virtual bool beginEdit(int32_t index);
    virtual bool endEdit(int32_t index);

    // Decodes one host request; also reached through the AEffect record.
    virtual intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                float opt);

protected:
    void setFlag(int32_t flag, bool state);
    // The defaults let a call give just an opcode, as getMasterVersion does.
    intptr_t callHost(int32_t opcode, int32_t index = 0, intptr_t value = 0,
                      void* ptr = nullptr, float opt = 0.0f);

    // When this is null, callHost answers 0 to every request.
    HostCallback audioMaster;
    AEffEditor* editor = nullptr;  // owned: destroyed with the plug-in
    float sampleRate = 44100.0f;
    int32_t blockSize = 1024;
    // Requests at or above this count are refused by the dispatcher.
    int32_t numPrograms;
    int32_t numParams;
    int32_t curProgram = 0;
    // The host keeps this record's address and its object field points back at this instance.
    AEffect cEffect;
};

// The VST 2.x extensions: events, names, capabilities.
class AudioEffectX : public AudioEffect {
public:
    AudioEffectX(HostCallback host, int32_t numPrograms, int32_t numParams);

    virtual int32_t processEvents(VstEvents*) { return 0; }
    virtual bool canParameterBeAutomated(int32_t) { return true; }
    virtual bool string2parameter(int32_t, char*) { return false; }
    virtual bool getProgramNameIndexed(int32_t, int32_t, char*) { return false; }
    virtual bool getInputProperties(int32_t, VstPinProperties*) { return false; }
    virtual bool getOutputProperties(int32_t, VstPinProperties*) { return false; }
    virtual int32_t getPlugCategory();
    virtual bool getEffectName(char*) { return false; }
    virtual bool getVendorString(char*) { return false; }
    virtual bool getProductString(char*) { return false; }
    virtual int32_t getVendorVersion() { return 0; }
    virtual int32_t canDo(char*) { return 0; }
    virtual int32_t getGetTailSize() { return 0; }
    virtual int32_t getVstVersion() { return kVstVersion; }
    virtual bool setProcessPrecision(int32_t) { return false; }
    virtual int32_t getNumMidiInputChannels() { return 0; }
    virtual int32_t getNumMidiOutputChannels() { return 0; }

    // getPlugCategory derives its answer from this flag.
    virtual void isSynth(bool state = true) { setFlag(effFlagsIsSynth, state); }
    virtual bool updateDisplay();

    // Falls back to the base decoder for any opcode it does not handle.
    intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                        float opt) override;
};

}  // namespace vst
