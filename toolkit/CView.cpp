/*
 * The base view keeps its rectangle, a reference-counted background, and a frame pointer that
 * attached sets and removed clears. Repaints go through invalid, which asks that frame to redraw
 * the rectangle. The input handlers report unhandled by default.
 */
#include "toolkit/CView.h"

#include "toolkit/CBitmap.h"
#include "toolkit/CDrawContext.h"
#include "toolkit/CFrame.h"

CView::CView(const CRect& size) : size(size) {}

CView::~CView() {
    if (pBackground) pBackground->forget();
}

void CView::draw(CDrawContext* context) {
    if (pBackground) pBackground->draw(context, size);
}

CMouseEventResult CView::onMouseDown(CPoint&, const CButtonState&) {
    return kMouseEventNotImplemented;
}
CMouseEventResult CView::onMouseUp(CPoint&, const CButtonState&) {
    return kMouseEventNotImplemented;
}
CMouseEventResult CView::onMouseMoved(CPoint&, const CButtonState&) {
    return kMouseEventNotImplemented;
}
bool CView::onWheel(const CPoint&, const float&, const CButtonState&) { return false; }
int32_t CView::onKeyDown(VstKeyCode&) { return -1; }
int32_t CView::onKeyUp(VstKeyCode&) { return -1; }

void CView::invalid() {
    if (pParentFrame) pParentFrame->invalidRect(size);
}

void CView::setViewSize(const CRect& rect) {
    // Invalidating before and after the change repaints both the old area and the new one.
    invalid();
    size = rect;
    invalid();
}

void CView::setVisible(bool state) {
    if (visible == state) return;
    visible = state;
    invalid();
}

void CView::setBackground(CBitmap* background) {
    // The new bitmap is remembered before the old one is forgotten, so setting the same bitmap
    // again never drops it in between.
    if (background) background->remember();
    if (pBackground) pBackground->forget();
    pBackground = background;
    setDirty();
}

bool CView::hitTest(const CPoint& where, const CButtonState&) { return size.pointInside(where); }

bool CView::attached(CFrame* parent) {
    pParentFrame = parent;
    return true;
}

bool CView::removed(CFrame*) {
    pParentFrame = nullptr;
    return true;
}
