// A knob shown as one picture of a film strip, chosen by its value.
#pragma once

#include "toolkit/CControl.h"

// Knob modes (one setting for the process, held by AEffGUIEditor).
enum { kCircularMode = 0, kRelativCircularMode = 1, kLinearMode = 2 };

class CAnimKnob : public CControl {
public:
    // subPixmaps pictures of heightOfOneImage pixels, stacked top to bottom.
    CAnimKnob(const CRect& size, CControlListener* listener, int32_t tag, int32_t subPixmaps,
              CCoord heightOfOneImage, CBitmap* background, const CPoint& offset = CPoint());

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    bool onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) override;
    int32_t onKeyDown(VstKeyCode& keyCode) override;

    // Shift divides the drag speed by this.
    void setZoomFactor(float val) { zoomFactor = val; }
    float getZoomFactor() const { return zoomFactor; }
    int32_t getNumSubPixmaps() const { return subPixmaps; }
    CCoord getHeightOfOneImage() const { return heightOfOneImage; }
    // The strip picture for the current value: floor(value * (pictures - 1)),
    // kept within the strip for values outside 0..1.
    int32_t getFrameIndex() const;

    // Pixels of linear drag for the whole range.
    static constexpr float kRange = 200.0f;

protected:
    // The process-wide mode, from the frame's editor (linear without one).
    int32_t knobMode() const;
    // Angle of a point around the knob's centre, radians counter-clockwise
    // from three o'clock; and the value a circular knob takes there.
    double angleOf(const CPoint& where) const;
    float valueFromPoint(const CPoint& where) const;

    int32_t subPixmaps;
    CCoord heightOfOneImage;
    CPoint offset;
    float zoomFactor = 1.5f;
    // Drag state: where the drag (or its last modifier change) started.
    CPoint firstPoint;
    CPoint lastPoint;
    float entryValue = 0.0f;
    CButtonState dragModifiers = 0;
    bool dragging = false;
};
