// A push button: reports 1 then 0 when released over itself.
#pragma once

#include "toolkit/CControl.h"

class CKickButton : public CControl {
public:
    // The bitmap holds two pictures of the button's height: at rest, pressed.
    CKickButton(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background,
                const CPoint& offset = CPoint());

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;

protected:
    CPoint offset;
    bool tracking = false;
};
