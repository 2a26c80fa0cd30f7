// A view with a value, a tag and a listener that hears of its changes.
#pragma once

#include <atomic>

#include "toolkit/CView.h"

class CControl;

class CControlListener {
public:
    virtual ~CControlListener() = default;
    virtual void valueChanged(CControl* control) = 0;
    virtual int32_t controlModifierClicked(CControl*, CButtonState) { return 0; }
    virtual void controlBeginEdit(CControl*) {}
    virtual void controlEndEdit(CControl*) {}
};

class CControl : public CView {
public:
    CControl(const CRect& size, CControlListener* listener = nullptr, int32_t tag = 0,
             CBitmap* background = nullptr);

    // Values are stored as given; only gestures keep them within min..max.
    // Threads: setValue may come from any thread (a host automating the
    // plug-in); everything else runs on the user-interface thread.
    virtual void setValue(float val) { value = val; }
    virtual float getValue() const { return value; }
    virtual void setMin(float val) { vmin = val; }
    float getMin() const { return vmin; }
    virtual void setMax(float val) { vmax = val; }
    float getMax() const { return vmax; }
    virtual void setDefaultValue(float val) { defaultValue = val; }
    float getDefaultValue() const { return defaultValue; }
    virtual void setOldValue(float val) { oldValue = val; }
    float getOldValue() const { return oldValue; }
    void setWheelInc(float val) { wheelInc = val; }
    float getWheelInc() const { return wheelInc; }
    // Keeps the value within min..max.
    virtual void bounds();

    void setTag(int32_t val) { tag = val; }
    int32_t getTag() const { return tag; }
    void setListener(CControlListener* val) { listener = val; }
    CControlListener* getListener() const { return listener; }

    // Start and end of a gesture: the listener and the frame's editor are
    // told, and beginEdit makes this control the frame's focus view.
    virtual void beginEdit();
    virtual void endEdit();

    // Dirty while the value differs from the one last drawn.
    bool isDirty() const override;
    void setDirty(bool state = true) override;

    // True for exactly Ctrl + left button: the click that restores the default.
    static bool isDefaultValueClick(const CButtonState& buttons) {
        return (buttons & (kLButton | kMButton | kRButton | kShift | kControl | kAlt | kApple)) ==
               (kLButton | kControl);
    }

protected:
    // Calls the listener's valueChanged if there is one.
    void notifyValueChanged();

    CControlListener* listener;
    int32_t tag;
    std::atomic<float> value{0.0f};  // stored from any thread, see setValue
    float oldValue = 1.0f;  // differs from value so a new control draws
    float defaultValue = 0.5f;
    float vmin = 0.0f;
    float vmax = 1.0f;
    float wheelInc = 0.1f;
};
