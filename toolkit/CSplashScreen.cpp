/*
 * A control whose left click installs a picture view as the frame's modal view and sets value to
 * 1, notifying the listener. A left click on that picture calls unSplash, which takes it down and
 * reports value 0. The control creates the view in its constructor and forgets it in its
 * destructor. Before that it takes the view out of the frame if it is still modal there.
 */
#include "toolkit/CSplashScreen.h"

#include "toolkit/CBitmap.h"
#include "toolkit/CFrame.h"

CDefaultSplashScreenView::CDefaultSplashScreenView(const CRect& size, CSplashScreen* splashScreen,
                                                   CBitmap* bitmap, const CPoint& offset)
    : CView(size), splashScreen(splashScreen), offset(offset) {
    if (bitmap) setBackground(bitmap);
}

void CDefaultSplashScreenView::draw(CDrawContext* context) {
    if (pBackground) pBackground->draw(context, size, offset);
}

CMouseEventResult CDefaultSplashScreenView::onMouseDown(CPoint&, const CButtonState& buttons) {
    // Other buttons are still reported handled, so the modal picture swallows them.
    if (!(buttons & kLButton)) return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    // The frame keeps this view alive until the handler returns.
    if (splashScreen) splashScreen->unSplash();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

CSplashScreen::CSplashScreen(const CRect& size, CControlListener* listener, int32_t tag,
                             CBitmap* bitmap, const CRect& toDisplay, const CPoint& offset)
    : CControl(size, listener, tag),
      toDisplay(toDisplay),
      modalView(new CDefaultSplashScreenView(toDisplay, this, bitmap, offset)) {}

CSplashScreen::~CSplashScreen() {
    // The frame drops the view only if it is still the modal one, and this happens before the
    // reference is given up.
    if (pParentFrame && pParentFrame->getModalView() == modalView)
        pParentFrame->setModalView(nullptr);
    modalView->forget();
}

void CSplashScreen::draw(CDrawContext*) {}

CMouseEventResult CSplashScreen::onMouseDown(CPoint&, const CButtonState& buttons) {
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    // The picture shows only when it is not already shown and the frame accepts it; if
    // setModalView refuses, value stays 0 and nothing is reported.
    if (value == 0.0f && pParentFrame && pParentFrame->setModalView(modalView)) {
        value = 1.0f;
        notifyValueChanged();
    }
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void CSplashScreen::unSplash() {
    if (pParentFrame && pParentFrame->getModalView() == modalView)
        pParentFrame->setModalView(nullptr);
    // Notifies only on an actual change, so a second unSplash reports nothing.
    if (value != 0.0f) {
        value = 0.0f;
        notifyValueChanged();
    }
}

bool CSplashScreen::removed(CFrame* parent) {
    // Leaving the frame takes the picture with it, silently.
    if (parent && parent->getModalView() == modalView) parent->setModalView(nullptr);
    value = 0.0f;
    return CControl::removed(parent);
}
