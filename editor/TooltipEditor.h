// An editor whose knobs can ask for their value box to be shown or hidden.
#pragma once

#include "toolkit/AEffGUIEditor.h"
#include "toolkit/CControl.h"

class TooltipEditor : public AEffGUIEditor {
public:
    explicit TooltipEditor(vst::AudioEffect* effect) : AEffGUIEditor(effect) {}

    // Shows or hides the box of the control's tag.
    virtual void showTooltip(CControl* control, bool show) {
        if (control) showTooltip(control->getTag(), show);
    }
    virtual void showTooltip(int32_t tag, bool show) = 0;
};
