#include "editor/TooltipKnob.h"

#include "editor/TooltipEditor.h"

TooltipKnob::TooltipKnob(const CRect& size, CControlListener* listener, int32_t tag,
                         int32_t subPixmaps, CCoord heightOfOneImage, CBitmap* background)
    : CAnimKnob(size, listener, tag, subPixmaps, heightOfOneImage, background) {}

void TooltipKnob::showTooltip(bool show) {
    if (auto* editor = dynamic_cast<TooltipEditor*>(listener)) editor->showTooltip(this, show);
}

CMouseEventResult TooltipKnob::onMouseDown(CPoint& where, const CButtonState& buttons) {
    // The default-value click changes the value at once and shows nothing.
    const bool defaultClick = isDefaultValueClick(buttons);
    if (!defaultClick) showTooltip(true);
    CMouseEventResult result = CAnimKnob::onMouseDown(where, buttons);
    // A press the knob does not take (the right button) gets no release
    // either, so a box shown for it would stay on screen: take it away.
    if (!defaultClick && result == kMouseEventNotHandled) showTooltip(false);
    return result;
}

CMouseEventResult TooltipKnob::onMouseUp(CPoint& where, const CButtonState& buttons) {
    showTooltip(false);
    CAnimKnob::onMouseUp(where, buttons);  // ends the drag's edit
    return kMouseEventHandled;
}

bool TooltipKnob::onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) {
    if (!getMouseEnabled()) return false;
    showTooltip(true);
    return CAnimKnob::onWheel(where, distance, buttons);
}

int32_t TooltipKnob::onKeyDown(VstKeyCode& keyCode) {
    switch (keyCode.virt) {
        case VKEY_LEFT:
        case VKEY_RIGHT:
        case VKEY_UP:
        case VKEY_DOWN: showTooltip(true); break;
        default: break;
    }
    return CAnimKnob::onKeyDown(keyCode);
}
