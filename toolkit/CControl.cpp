/*
 * Value handling shared by controls: clamping to min..max, bracketing each gesture with begin and
 * end edit calls to both the frame and the listener, and dirty tracking against the value last
 * drawn.
 */
#include "toolkit/CControl.h"

#include "toolkit/CFrame.h"

CControl::CControl(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* background)
    : CView(size), listener(listener), tag(tag) {
    if (background) setBackground(background);
}

void CControl::bounds() {
    if (value < vmin) value = vmin;
    if (value > vmax) value = vmax;
}

void CControl::beginEdit() {
    // Without a parent frame, only the listener hears of the edit.
    if (pParentFrame) {
        pParentFrame->setFocusView(this);
        pParentFrame->beginEdit(tag);
    }
    if (listener) listener->controlBeginEdit(this);
}

void CControl::endEdit() {
    if (pParentFrame) pParentFrame->endEdit(tag);
    if (listener) listener->controlEndEdit(this);
}

bool CControl::isDirty() const { return dirty || value != oldValue; }

void CControl::setDirty(bool state) {
    CView::setDirty(state);
    // Clearing the flag after a draw records the drawn value, so isDirty stays false until the
    // value changes again.
    if (!state) oldValue = value;
}

void CControl::notifyValueChanged() {
    if (listener) listener->valueChanged(this);
}
