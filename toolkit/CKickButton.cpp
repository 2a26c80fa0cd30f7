/*
 * Implements a push button that shows its pressed picture while the left button is held over it. A
 * release over itself reports value 1 and then 0 to the listener; a release elsewhere reports only
 * 0. Each press is bracketed by beginEdit and endEdit.
 */
#include "toolkit/CKickButton.h"

#include "toolkit/CBitmap.h"

CKickButton::CKickButton(const CRect& size, CControlListener* listener, int32_t tag,
                         CBitmap* background, const CPoint& offset)
    : CControl(size, listener, tag, background), offset(offset) {}

void CKickButton::draw(CDrawContext* context) {
    if (!pBackground) return;
    CPoint where = offset;
    // The pressed picture sits one button height below offset in the bitmap. For example, with a
    // height of 20 and an offset of (0, 0), the bitmap is drawn from (0, 20).
    if (value >= 0.5f) where.v += size.height();
    pBackground->draw(context, size, where);
}

CMouseEventResult CKickButton::onMouseDown(CPoint&, const CButtonState& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    beginEdit();
    tracking = true;
    value = 1.0f;  // pressed look; reported only on release
    return kMouseEventHandled;
}

CMouseEventResult CKickButton::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    if (!tracking) return kMouseEventNotHandled;
    value = (buttons & kLButton) && hitTest(where) ? 1.0f : 0.0f;
    return kMouseEventHandled;
}

CMouseEventResult CKickButton::onMouseUp(CPoint& where, const CButtonState&) {
    if (!tracking) return kMouseEventNotHandled;
    tracking = false;
    if (hitTest(where)) {
        value = 1.0f;
        notifyValueChanged();
    }
    // The value always returns to 0 and is reported even when the release lands outside, so the
    // listener ends every press at 0.
    value = 0.0f;
    notifyValueChanged();
    endEdit();
    return kMouseEventHandled;
}
