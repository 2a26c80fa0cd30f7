// The plug-in's editor base: registers with the plug-in, reports the window
// rectangle, owns the frame, runs its idle and forwards the begin and end of
// edits to the plug-in. Derived editors build the frame in open and release
// it (frame->forget(), frame = nullptr) in close.
#pragma once

#include "toolkit/CFrame.h"
#include "vst/AudioEffect.h"

class AEffGUIEditor : public vst::AEffEditor, public VSTGUIEditorInterface {
public:
    explicit AEffGUIEditor(vst::AudioEffect* effect);
    ~AEffGUIEditor() override;

    bool getRect(vst::ERect** rect) override;
    bool open(void* parent) override;
    void close() override;
    void idle() override;
    bool onKeyDown(VstKeyCode& keyCode) override;
    bool onKeyUp(VstKeyCode& keyCode) override;
    bool onWheel(float distance) override;
    // Sets the knob mode of the whole process.
    bool setKnobMode(int32_t val) override;
    // Draws the frame's pending changes now.
    virtual void draw(vst::ERect* rect);

    void beginEdit(int32_t tag) override;
    void endEdit(int32_t tag) override;
    int32_t getKnobMode() const override { return knobMode; }
    void doIdleStuff() override;
    CFrame* getFrame() const override { return frame; }
    void* getParentWindow() const { return systemWindow; }

protected:
    vst::ERect rect{0, 0, 0, 0};
    CFrame* frame = nullptr;
    int inIdleStuff = 0;

private:
    // One setting shared by every editor in the process.
    static int32_t knobMode;
    bool oleInitialized = false;  // Windows only
    unsigned long oleThread = 0;  // Windows only: the thread that initialised OLE
};
