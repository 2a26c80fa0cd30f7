// A film-strip knob that shows its value box while it is operated: from a
// press until the release, and from a wheel notch or an arrow key until the
// next release on it. The listener is the editor that owns the boxes.
#pragma once

#include "toolkit/CAnimKnob.h"

class TooltipKnob : public CAnimKnob {
public:
    TooltipKnob(const CRect& size, CControlListener* listener, int32_t tag, int32_t subPixmaps,
                CCoord heightOfOneImage, CBitmap* background);

    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) override;
    int32_t onKeyDown(VstKeyCode& keyCode) override;

private:
    void showTooltip(bool show);
};
