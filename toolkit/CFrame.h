// The window's root view: holds the attached views in drawing order, draws
// them into an image of its own and shows it through a platform window;
// turns window input into view calls.
//
// Threads: everything here runs on the host's user-interface thread.
// Lifetime: release a frame with forget(), never delete it; a frame that is
// inside its idle or an input handler stays alive until that returns.
#pragma once

#include <memory>
#include <vector>

#include "toolkit/CView.h"
#include "toolkit/platform/PlatformWindow.h"

namespace drawing {
class Surface;
}

class CFrame : public CView {
public:
    // With a systemWindow (an X11 window id, an HWND) the frame opens a
    // child window of it; without one it only draws into its image.
    CFrame(const CRect& size, void* systemWindow, VSTGUIEditorInterface* editor);
    ~CFrame() override;

    // Puts the view above all others. The frame takes over the caller's
    // reference and releases it when the view is removed or the frame dies.
    bool addView(CView* view);
    // Detaches the view; without withForget the reference goes back to the caller.
    bool removeView(CView* view, bool withForget = true);
    bool removeAll(bool withForget = true);
    bool isChild(const CView* view) const;
    int32_t getNbViews() const { return int32_t(views.size()); }
    CView* getView(int32_t index) const;

    // The view that gets key events. The previous one is told looseFocus.
    void setFocusView(CView* view);
    CView* getFocusView() const { return focusView; }
    // A modal view lies above everything and takes every mouse event; the
    // frame holds a reference while it is modal. False if another is set.
    bool setModalView(CView* view);
    CView* getModalView() const { return modalView; }

    // Delivers pending window events, then redraws what changed.
    void idle();
    // Redraws what changed now, without looking at window events.
    void updateDirty();
    void invalidRect(const CRect& rect);
    void draw(CDrawContext* context) override;

    int32_t onKeyDown(VstKeyCode& keyCode) override;
    int32_t onKeyUp(VstKeyCode& keyCode) override;
    bool onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;

    VSTGUIEditorInterface* getEditor() const { return editor; }
    void beginEdit(int32_t tag);
    void endEdit(int32_t tag);

    // The native window, null without one or once it is gone.
    PlatformWindow* getPlatformWindow() const;
    bool isOpen() const { return getPlatformWindow() != nullptr; }
    // An edit box takes the window system's keyboard focus while it is open
    // and gives it back when it closes.
    void takeKeyboardFocus();
    void releaseKeyboardFocus();
    // The rendered pixels (drawn up to the last update).
    PixelImage getImage() const;

    // One window event in frame coordinates (called by the window client).
    void handleInput(const InputEvent& event);
    // While a pop-up is open, input reaching the frame's window goes to the
    // pop-up instead, moved into its coordinates (origin: its top-left corner
    // in frame coordinates). Null ends it.
    void setPopupClient(WindowClient* popup, const CPoint& origin = CPoint());

private:
    class Client;
    class SelfHold;
    void redrawRect(const CRect& rect);
    void present(const CRect& rect);
    CView* viewAt(const CPoint& where) const;
    void releaseView(CView* view, bool withForget);

    VSTGUIEditorInterface* editor;
    std::unique_ptr<Client> client;
    std::unique_ptr<PlatformWindow> window;
    drawing::Surface* surface = nullptr;
    CDrawContext* context = nullptr;
    std::vector<CView*> views;
    std::vector<CRect> invalidRects;
    CView* focusView = nullptr;
    CView* modalView = nullptr;
    CView* mouseView = nullptr;  // the view that took the last press, until release
    CButtonState heldButtons = 0;
    WindowClient* popupClient = nullptr;
    int32_t selfHolds = 0;  // references the frame holds on itself while busy
    CPoint popupOrigin;
};
