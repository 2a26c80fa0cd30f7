// The editor interface a plug-in hands its host requests for the window to.
#pragma once

#include <cstdint>

#include "vst/VstAbi.h"

namespace vst {

class AudioEffect;

// Key event as the host reports it: character, virtual key, modifiers.
struct VstKeyCode {
    int32_t character;
    unsigned char virt;
    unsigned char modifier;
};

class AEffEditor {
public:
    explicit AEffEditor(AudioEffect* effect) : effect(effect) {}
    virtual ~AEffEditor() = default;

    virtual AudioEffect* getEffect() { return effect; }
    virtual bool getRect(ERect** rect) {
        *rect = nullptr;
        return false;
    }
    virtual bool open(void* window) {
        systemWindow = window;
        return false;
    }
    virtual void close() { systemWindow = nullptr; }
    virtual bool isOpen() { return systemWindow != nullptr; }
    virtual void idle() {}
    virtual bool onKeyDown(VstKeyCode&) { return false; }
    virtual bool onKeyUp(VstKeyCode&) { return false; }
    virtual bool onWheel(float) { return false; }
    virtual bool setKnobMode(int32_t) { return false; }

    // Pushed by the plug-in whenever a parameter value may have changed.
    // Threads: any thread that sets parameters; implementations only store.
    virtual void setParameter(int32_t, float) {}

protected:
    AudioEffect* effect;
    void* systemWindow = nullptr;
};

}  // namespace vst
