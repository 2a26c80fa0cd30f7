// A control that shows a picture as the frame's modal view when clicked;
// a click on the picture removes it.
#pragma once

#include "toolkit/CControl.h"

class CSplashScreen;

// The picture itself: takes every mouse event while shown.
class CDefaultSplashScreenView : public CView {
public:
    CDefaultSplashScreenView(const CRect& size, CSplashScreen* splashScreen, CBitmap* bitmap,
                             const CPoint& offset = CPoint());
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;

protected:
    CSplashScreen* splashScreen;
    CPoint offset;
};

class CSplashScreen : public CControl {
public:
    // The bitmap is shown over toDisplay, in frame coordinates.
    CSplashScreen(const CRect& size, CControlListener* listener, int32_t tag, CBitmap* bitmap,
                  const CRect& toDisplay, const CPoint& offset = CPoint());
    ~CSplashScreen() override;

    void draw(CDrawContext* context) override;  // nothing: the artwork is elsewhere
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    bool removed(CFrame* parent) override;
    // Takes the picture away (value 0, reported).
    virtual void unSplash();

protected:
    CRect toDisplay;
    CDefaultSplashScreenView* modalView;
};
