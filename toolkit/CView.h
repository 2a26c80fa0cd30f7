// The base of everything shown in a frame: a rectangle that draws itself
// and takes mouse, wheel and key input. Coordinates are the frame's.
#pragma once

#include "toolkit/CBase.h"
#include "vst/AEffEditor.h"

class CBitmap;
class CDrawContext;
class CFrame;
using vst::VstKeyCode;

// What the frame needs from the editor that owns it.
class VSTGUIEditorInterface {
public:
    virtual ~VSTGUIEditorInterface() = default;
    virtual void beginEdit(int32_t tag) = 0;
    virtual void endEdit(int32_t tag) = 0;
    virtual int32_t getKnobMode() const = 0;
    virtual void doIdleStuff() {}
    virtual CFrame* getFrame() const = 0;
};

class CView : public CReferenceCounter {
public:
    explicit CView(const CRect& size);
    ~CView() override;

    // Draws the view into the context; the context is clipped to the area
    // being redrawn. The default draws the background bitmap, if any.
    virtual void draw(CDrawContext* context);

    virtual CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons);
    virtual CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons);
    // distance: wheel notches, positive away from the user. True if used.
    virtual bool onWheel(const CPoint& where, const float& distance, const CButtonState& buttons);
    // 1 if the key was used, -1 otherwise.
    virtual int32_t onKeyDown(VstKeyCode& keyCode);
    virtual int32_t onKeyUp(VstKeyCode& keyCode);

    // A dirty view is redrawn at the frame's next idle.
    virtual void setDirty(bool state = true) { dirty = state; }
    virtual bool isDirty() const { return dirty; }
    // Asks the frame to redraw this view's area at its next idle.
    void invalid();

    virtual void setViewSize(const CRect& rect);
    const CRect& getViewSize() const { return size; }
    CCoord getWidth() const { return size.width(); }
    CCoord getHeight() const { return size.height(); }

    virtual void setMouseEnabled(bool state) { mouseEnabled = state; }
    bool getMouseEnabled() const { return mouseEnabled; }
    virtual void setVisible(bool state);
    bool isVisible() const { return visible; }

    // The view holds a reference to its background.
    virtual void setBackground(CBitmap* background);
    CBitmap* getBackground() const { return pBackground; }

    // Called when the frame makes another view its focus view (or none).
    virtual void looseFocus() {}
    // Called explicitly by whoever wants the view to start its focused
    // interaction (the option menu pops up here).
    virtual void takeFocus() {}

    virtual bool hitTest(const CPoint& where, const CButtonState& buttons = 0);

    // The frame tells a view when it is attached and removed.
    virtual bool attached(CFrame* parent);
    virtual bool removed(CFrame* parent);
    bool isAttached() const { return pParentFrame != nullptr; }
    CFrame* getFrame() const { return pParentFrame; }

protected:
    CRect size;
    CFrame* pParentFrame = nullptr;
    CBitmap* pBackground = nullptr;
    bool dirty = false;
    bool mouseEnabled = true;
    bool visible = true;
};
