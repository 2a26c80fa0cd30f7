/*
 * The root view: it owns an off-screen surface with its draw context, a flat list of child views,
 * at most one modal view, and the platform child window it presents into. Window input arrives
 * through Client into handleInput, which converts it to toolkit buttons and key codes. It sends it
 * to a pop-up client when one is set; otherwise mouse downs go by hit test or to the modal view,
 * moves and ups go to the view that accepted the down, and keys go to the modal or focus view.
 * Drawing is deferred: invalidated areas and dirty views are collected, merged, repainted back to
 * front in updateDirty, then presented to the window. Hold and SelfHold keep views and the frame
 * alive while their handlers run.
 */
#include "toolkit/CFrame.h"

#include <algorithm>

#include "toolkit/CBitmap.h"
#include "toolkit/CDrawContext.h"
#include "toolkit/draw/Backend.h"
#include "toolkit/platform/WindowFactory.h"

namespace {

// An unknown button gives 0, so the event then carries modifiers only.
CButtonState buttonBit(int button) {
    switch (button) {
        case kButtonLeft: return kLButton;
        case kButtonMiddle: return kMButton;
        case kButtonRight: return kRButton;
        default: return 0;
    }
}

CButtonState modifierBits(int modifiers) {
    CButtonState bits = 0;
    if (modifiers & kModShift) bits |= kShift;
    if (modifiers & kModControl) bits |= kControl;
    if (modifiers & kModAlt) bits |= kAlt;
    return bits;
}

// Named keys get a virtual code with character 0; any other key passes its character with virtual
// code 0.
VstKeyCode toKeyCode(const InputEvent& event) {
    VstKeyCode code{0, 0, 0};
    switch (event.key) {
        case kKeyReturn: code.virt = VKEY_RETURN; break;
        case kKeyEscape: code.virt = VKEY_ESCAPE; break;
        case kKeyBackspace: code.virt = VKEY_BACK; break;
        case kKeyDelete: code.virt = VKEY_DELETE; break;
        case kKeyHome: code.virt = VKEY_HOME; break;
        case kKeyEnd: code.virt = VKEY_END; break;
        case kKeyLeft: code.virt = VKEY_LEFT; break;
        case kKeyRight: code.virt = VKEY_RIGHT; break;
        case kKeyUp: code.virt = VKEY_UP; break;
        case kKeyDown: code.virt = VKEY_DOWN; break;
        case kKeyTab: code.virt = VKEY_TAB; break;
        default: code.character = int32_t(event.character); break;
    }
    if (event.modifiers & kModShift) code.modifier |= MODIFIER_SHIFT;
    if (event.modifiers & kModControl) code.modifier |= MODIFIER_CONTROL;
    if (event.modifiers & kModAlt) code.modifier |= MODIFIER_ALTERNATE;
    return code;
}

// Keeps a view alive while one of its handlers runs: a handler may remove
// the view from the frame (a splash picture removes itself).
class Hold {
public:
    explicit Hold(CReferenceCounter* object) : object(object) {
        if (object) object->remember();
    }
    ~Hold() {
        if (object) object->forget();
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    CReferenceCounter* object;
};

}  // namespace

// Each hold adds a reference and counts it in selfHolds. handleInput can then tell whether any
// reference besides these holds remains.
class CFrame::SelfHold {
public:
    explicit SelfHold(CFrame& frame) : frame(frame) {
        frame.remember();
        ++frame.selfHolds;
    }
    ~SelfHold() {
        --frame.selfHolds;
        frame.forget();
    }
    SelfHold(const SelfHold&) = delete;
    SelfHold& operator=(const SelfHold&) = delete;

private:
    CFrame& frame;
};

class CFrame::Client : public WindowClient {
public:
    explicit Client(CFrame& frame) : frame(frame) {}
    void handleInput(const InputEvent& event) override { frame.handleInput(event); }
    // Pending changes are drawn before the exposed area is copied, so the window shows up-to-date
    // pixels.
    void handleExpose(int x, int y, int width, int height) override {
        frame.updateDirty();
        frame.present(CRect(x, y, x + width, y + height));
    }
    // After this, getPlatformWindow returns null, so later present and focus calls skip the
    // destroyed window.
    void handleDestroyed() override { gone = true; }
    bool gone = false;

private:
    CFrame& frame;
};

CFrame::CFrame(const CRect& size, void* systemWindow, VSTGUIEditorInterface* editor)
    : CView(size), editor(editor), client(std::make_unique<Client>(*this)) {
    surface = drawing::createSurface(size.width(), size.height());
    context = new CDrawContext(surface);
    // The frame is its own parent frame. Marking its whole area invalid makes the first
    // updateDirty paint everything. Without a system window, drawing still lands on the surface
    // and getImage can read it.
    pParentFrame = this;
    invalidRects.push_back(CRect(0, 0, size.width(), size.height()));
    if (systemWindow)
        window = openChildWindow(reinterpret_cast<intptr_t>(systemWindow), size.width(),
                                 size.height(), *client);
}

CFrame::~CFrame() {
    // Leaving an edit box when the window closes takes its text over.
    setFocusView(nullptr);
    if (modalView) setModalView(nullptr);
    mouseView = nullptr;
    removeAll(true);
    window.reset();
    delete context;
    drawing::releaseSurface(surface);
    pParentFrame = nullptr;
}

bool CFrame::addView(CView* view) {
    // Null, the frame itself and views already added are refused. No reference is added here:
    // removal with forget releases one, so the frame takes over the caller's reference.
    if (!view || view == this || isChild(view)) return false;
    views.push_back(view);
    view->attached(this);
    view->invalid();
    return true;
}

void CFrame::releaseView(CView* view, bool withForget) {
    if (focusView == view) setFocusView(nullptr);
    if (mouseView == view) mouseView = nullptr;
    // The view's old area is invalidated so the next update paints over where it was.
    invalidRect(view->getViewSize());
    view->removed(this);
    if (withForget) view->forget();
}

bool CFrame::removeView(CView* view, bool withForget) {
    auto it = std::find(views.begin(), views.end(), view);
    if (it == views.end()) return false;
    views.erase(it);
    releaseView(view, withForget);
    return true;
}

bool CFrame::removeAll(bool withForget) {
    // Views are removed from last to first.
    while (!views.empty()) {
        CView* view = views.back();
        views.pop_back();
        releaseView(view, withForget);
    }
    return true;
}

bool CFrame::isChild(const CView* view) const {
    return std::find(views.begin(), views.end(), view) != views.end();
}

CView* CFrame::getView(int32_t index) const {
    return index >= 0 && index < int32_t(views.size()) ? views[size_t(index)] : nullptr;
}

void CFrame::setFocusView(CView* view) {
    // The new focus is stored before looseFocus runs, so a handler that asks for focus again sees
    // the new state; Hold keeps the old view alive if its handler removes it.
    if (view == focusView) return;
    CView* old = focusView;
    focusView = view;
    if (old) {
        Hold hold(old);
        old->looseFocus();
    }
}

bool CFrame::setModalView(CView* view) {
    // Only one modal view at a time: setting one while another is present fails, and null clears
    // it. The frame keeps its own reference and drops it on clearing.
    if (view && modalView) return false;
    if (view) {
        view->remember();
        modalView = view;
        view->attached(this);
        invalidRect(view->getViewSize());
        // A drag in progress does not continue into a view under the modal one.
        mouseView = nullptr;
    } else if (modalView) {
        CView* old = modalView;
        modalView = nullptr;
        if (mouseView == old) mouseView = nullptr;
        invalidRect(old->getViewSize());
        old->removed(this);
        old->forget();
    }
    return true;
}

PlatformWindow* CFrame::getPlatformWindow() const {
    return window && !client->gone && window->alive() ? window.get() : nullptr;
}

void CFrame::takeKeyboardFocus() {
    if (PlatformWindow* w = getPlatformWindow()) w->takeKeyboardFocus();
}

void CFrame::releaseKeyboardFocus() {
    if (PlatformWindow* w = getPlatformWindow()) w->releaseKeyboardFocus();
}

PixelImage CFrame::getImage() const { return drawing::surfacePixels(surface); }

void CFrame::idle() {
    // A handler may close the editor, and with it this frame.
    SelfHold hold(*this);
    if (PlatformWindow* w = getPlatformWindow()) w->pumpEvents();
    updateDirty();
}

void CFrame::invalidRect(const CRect& rect) {
    CRect r = rect;
    r.bound(CRect(0, 0, size.width(), size.height()));
    // Areas outside the frame are dropped, and partly outside ones are cut to it.
    if (!r.isEmpty()) invalidRects.push_back(r);
}

void CFrame::updateDirty() {
    std::vector<CRect> rects;
    // Swapping empties the pending list, so invalidations made while drawing wait for the next
    // update.
    rects.swap(invalidRects);
    std::vector<CView*> drawn;
    for (CView* view : views)
        if (view->isDirty()) {
            rects.push_back(view->getViewSize());
            drawn.push_back(view);
        }
    if (modalView && modalView->isDirty()) {
        rects.push_back(modalView->getViewSize());
        drawn.push_back(modalView);
    }
    if (rects.empty()) return;
    // One redraw of the bounding box is cheaper than many small ones only
    // when they overlap; keep it simple and merge overlapping rectangles.
    std::vector<CRect> merged;
    for (CRect r : rects) {
        r.bound(CRect(0, 0, size.width(), size.height()));
        if (r.isEmpty()) continue;
        // A grown rectangle may now overlap others already merged, so the search restarts until
        // nothing changes. A(0,0,10,10), B(20,0,30,10) and then C(5,0,25,10): C takes A to become
        // (0,0,25,10), then takes B to become one (0,0,30,10). Rectangles that only touch do not
        // merge, since rectOverlap is half-open.
        bool grown = true;
        while (grown) {
            grown = false;
            for (auto it = merged.begin(); it != merged.end(); ++it)
                if (it->rectOverlap(r)) {
                    r.unite(*it);
                    merged.erase(it);
                    grown = true;
                    break;
                }
        }
        merged.push_back(r);
    }
    for (const CRect& r : merged) redrawRect(r);
    // Views are marked clean after every area is drawn and before presenting, which records the
    // drawn value for controls.
    for (CView* view : drawn) view->setDirty(false);
    for (const CRect& r : merged) present(r);
}

void CFrame::redrawRect(const CRect& rect) {
    // Paint order: black, then the background, then the views in list order, and the modal view
    // last, on top. Each view is clipped to its own area within the redrawn rectangle.
    context->setClipRect(rect);
    context->setFillColor(kBlackCColor);
    context->fillRect(rect);
    if (pBackground) pBackground->draw(context, CRect(0, 0, size.width(), size.height()));
    auto drawView = [&](CView* view) {
        if (!view->isVisible() || !view->getViewSize().rectOverlap(rect)) return;
        CRect clip = view->getViewSize();
        clip.bound(rect);
        context->setClipRect(clip);
        view->draw(context);
    };
    for (CView* view : views) drawView(view);
    if (modalView) drawView(modalView);
    context->resetClipRect();
}

void CFrame::present(const CRect& rect) {
    PlatformWindow* w = getPlatformWindow();
    PixelImage image = getImage();
    // Nothing is sent without a live window, pixels or a non-empty area.
    if (!w || !image.pixels || rect.isEmpty()) return;
    w->present(image, rect.left, rect.top, rect.width(), rect.height());
}

void CFrame::draw(CDrawContext*) {
    // A full repaint of the frame.
    invalidRect(CRect(0, 0, size.width(), size.height()));
    updateDirty();
}

CView* CFrame::viewAt(const CPoint& where) const {
    // Searched from last to first, so the most recently added view under the point wins.
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        CView* view = *it;
        if (view->isVisible() && view->getMouseEnabled() && view->hitTest(where)) return view;
    }
    return nullptr;
}

CMouseEventResult CFrame::onMouseDown(CPoint& where, const CButtonState& buttons) {
    if (modalView) {
        // The modal view takes every click, inside it or not.
        CView* target = modalView;
        Hold hold(target);
        // A click outside the modal view is swallowed: it reports handled but sets no mouse view.
        if (!target->hitTest(where)) return kMouseEventHandled;
        CMouseEventResult result = target->onMouseDown(where, buttons);
        // Later moves and the mouse up go to the view only if it returned handled and is still in
        // place. A view that removed itself, or asked for no further events, gets none.
        if (result == kMouseEventHandled && modalView == target) mouseView = target;
        return result;
    }
    CView* target = viewAt(where);
    // A click elsewhere takes the focus away (an edit box then commits).
    if (focusView && focusView != target) setFocusView(nullptr);
    if (!target) return kMouseEventNotHandled;
    Hold hold(target);
    CMouseEventResult result = target->onMouseDown(where, buttons);
    if (result == kMouseEventHandled && isChild(target)) mouseView = target;
    return result;
}

CMouseEventResult CFrame::onMouseUp(CPoint& where, const CButtonState& buttons) {
    CView* target = mouseView;
    // Cleared before the call, so the up is delivered once even if its handler causes another
    // event.
    mouseView = nullptr;
    if (!target) return kMouseEventNotHandled;
    Hold hold(target);
    return target->onMouseUp(where, buttons);
}

CMouseEventResult CFrame::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    CView* target = mouseView;
    if (!target) return kMouseEventNotHandled;
    Hold hold(target);
    CMouseEventResult result = target->onMouseMoved(where, buttons);
    if (result == kMouseMoveEventHandledButDontNeedMoreEvents && mouseView == target)
        mouseView = nullptr;
    return result;
}

bool CFrame::onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) {
    // The wheel goes to the modal view, or else to the view under the pointer, whatever has focus.
    CView* target = modalView ? modalView : viewAt(where);
    if (!target) return false;
    Hold hold(target);
    return target->onWheel(where, distance, buttons);
}

int32_t CFrame::onKeyDown(VstKeyCode& keyCode) {
    CView* target = modalView ? modalView : focusView;
    // -1 means not handled, the same value views return for unused keys.
    if (!target) return -1;
    Hold hold(target);
    return target->onKeyDown(keyCode);
}

int32_t CFrame::onKeyUp(VstKeyCode& keyCode) {
    CView* target = modalView ? modalView : focusView;
    if (!target) return -1;
    Hold hold(target);
    return target->onKeyUp(keyCode);
}

void CFrame::beginEdit(int32_t tag) {
    if (editor) editor->beginEdit(tag);
}

void CFrame::endEdit(int32_t tag) {
    if (editor) editor->endEdit(tag);
}

void CFrame::setPopupClient(WindowClient* popup, const CPoint& origin) {
    popupClient = popup;
    popupOrigin = origin;
    // While a pop-up is set, all input goes to it; held buttons are forgotten, since they belonged
    // to the frame's own gesture. Passing null sends input to the frame again.
    heldButtons = 0;
}

void CFrame::handleInput(const InputEvent& event) {
    // Once the owner has let go (closed the window from a handler), the
    // events still queued belong to no one.
    if (getNbReference() <= selfHolds) return;
    // The hold covers a handler that closes the editor while this event is still being handled.
    SelfHold hold(*this);
    if (popupClient) {
        InputEvent moved = event;
        // Coordinates become the pop-up's own: a click at (150,80) with origin (100,50) arrives as
        // (50,30).
        moved.x -= popupOrigin.h;
        moved.y -= popupOrigin.v;
        popupClient->handleInput(moved);
        return;
    }
    CPoint where(event.x, event.y);
    CButtonState modifiers = modifierBits(event.modifiers);
    switch (event.type) {
        case InputType::MouseDown: {
            CButtonState bit = buttonBit(event.button);
            // Moves carry no button of their own, so held buttons are kept here: a left down then
            // a right down makes a move report kLButton | kRButton.
            heldButtons |= bit;
            onMouseDown(where, bit | modifiers);
            break;
        }
        case InputType::MouseUp: {
            CButtonState bit = buttonBit(event.button);
            heldButtons &= ~bit;
            onMouseUp(where, bit | modifiers);
            break;
        }
        case InputType::MouseMove: onMouseMoved(where, heldButtons | modifiers); break;
        case InputType::Wheel:
            // Only vertical wheel movement is passed on, with modifiers but no buttons.
            if (event.wheelY != 0) onWheel(where, event.wheelY, modifiers);
            break;
        case InputType::KeyDown: {
            VstKeyCode code = toKeyCode(event);
            onKeyDown(code);
            break;
        }
        case InputType::FocusLost:
            // The matching mouse up may never arrive after focus is lost, so held buttons are
            // cleared; dropping the focus view lets an edit box commit.
            heldButtons = 0;
            setFocusView(nullptr);
            break;
    }
}
