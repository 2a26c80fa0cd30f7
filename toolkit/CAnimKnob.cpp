/*
 * A knob control that shows one picture of a vertical film strip, chosen by its value, and turns
 * mouse drags, the wheel and the arrow keys into value changes. A drag runs from onMouseDown
 * through onMouseMoved to onMouseUp, with beginEdit at its start and endEdit at its end; wheel and
 * key changes begin and end their edit within one call. The knob mode is read from the frame's
 * editor on each event. Circular mode takes the value from the pointer's angle, relative circular
 * adds the angle turned, and linear adds the pixels moved. Outside the default-value click, the
 * listener hears of a change only when the value actually moved.
 */
#include "toolkit/CAnimKnob.h"

#include <cmath>

#include "toolkit/CBitmap.h"
#include "toolkit/CFrame.h"

CAnimKnob::CAnimKnob(const CRect& size, CControlListener* listener, int32_t tag,
                     int32_t subPixmaps, CCoord heightOfOneImage, CBitmap* background,
                     const CPoint& offset)
    : CControl(size, listener, tag, background),
      subPixmaps(subPixmaps),
      heightOfOneImage(heightOfOneImage),
      offset(offset) {}

// A NaN position, for example 0/0 when value, vmin and vmax are all equal, fails the test below
// and shows picture 0.
int32_t CAnimKnob::getFrameIndex() const {
    // A strip of one picture, or a count of zero or below, always shows picture 0.
    if (subPixmaps <= 1) return 0;
    // In double: the floor of the stored value's exact product (0.29f shows
    // picture 28 of 101, where a float product would round up to 29).
    double position = (double(value) - vmin) / (double(vmax) - vmin);
    // A host may store values outside the range: show the nearest picture.
    if (!(position > 0.0)) return 0;
    if (position >= 1.0) return subPixmaps - 1;
    // With 101 pictures and a range of 0..1, a value of 0.5 gives floor(0.5 * 100) = 50.
    return int32_t(std::floor(position * double(subPixmaps - 1)));
}

// The film strip is read lower down for each step of the value: picture 3 of 40-pixel pictures
// starts at offset.v + 120. Without a background nothing is drawn.
void CAnimKnob::draw(CDrawContext* context) {
    if (pBackground)
        pBackground->draw(context, size,
                          CPoint(offset.h, offset.v + getFrameIndex() * heightOfOneImage));
}

namespace {

constexpr double kPi = 3.14159265358979323846;
// The pointer's way: from about half past seven (0) clockwise to about half
// past four (1), angles counter-clockwise from three o'clock.
constexpr double kStartAngle = 1.25 * kPi;
// 270 degrees of travel, which leaves a 90-degree gap below the knob.
constexpr double kRangeAngle = 1.5 * kPi;

}  // namespace

// Read on every event, so a mode change takes effect at the next mouse move, even in the middle of
// a drag.
int32_t CAnimKnob::knobMode() const {
    VSTGUIEditorInterface* editor = pParentFrame ? pParentFrame->getEditor() : nullptr;
    return editor ? editor->getKnobMode() : kLinearMode;
}

// The vertical difference is taken as cy - v because screen v grows downward; a point straight
// above the centre gives pi/2.
double CAnimKnob::angleOf(const CPoint& where) const {
    double cx = (size.left + size.right) / 2.0, cy = (size.top + size.bottom) / 2.0;
    return std::atan2(cy - where.v, where.h - cx);
}

// fromStart is the clockwise angle from the start position. A point straight above gives 1.25pi -
// 0.5pi + 4pi = 4.75pi, which mod 2pi is 0.75pi, half of the way, so 0.5 for a range of 0..1. The
// added 4pi keeps fmod's argument positive.
float CAnimKnob::valueFromPoint(const CPoint& where) const {
    double fromStart = std::fmod(kStartAngle - angleOf(where) + 4 * kPi, 2 * kPi);
    // A point straight below gives 1.75pi. It is 0.25pi past the end and 0.25pi short of the
    // start; since that is not strictly nearer the end, the value snaps to the start.
    if (fromStart > kRangeAngle)  // below the knob, outside its way: nearer end
        fromStart = fromStart - kRangeAngle < 2 * kPi - fromStart ? kRangeAngle : 0.0;
    return float(vmin + fromStart / kRangeAngle * (vmax - vmin));
}

CMouseEventResult CAnimKnob::onMouseDown(CPoint& where, const CButtonState& buttons) {
    // The default-value click completes its whole edit here. It returns a result that stops the
    // frame from routing moves or the mouse up to this knob.
    if (!(buttons & kLButton)) return kMouseEventNotHandled;
    beginEdit();
    if (isDefaultValueClick(buttons)) {
        value = defaultValue;
        if (isDirty()) notifyValueChanged();
        endEdit();
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    // The shift state at the start is kept so that a linear drag can notice when it changes.
    firstPoint = lastPoint = where;
    entryValue = value;
    dragModifiers = buttons & kShift;
    dragging = true;
    if (knobMode() == kCircularMode) {
        // The knob jumps to where it was grabbed.
        float before = value;
        value = valueFromPoint(where);
        if (value != before) notifyValueChanged();
    }
    return kMouseEventHandled;
}

// The edit is ended only for a drag that really began, so a stray mouse up does not call endEdit
// without a matching beginEdit.
CMouseEventResult CAnimKnob::onMouseUp(CPoint&, const CButtonState&) {
    if (dragging) {
        dragging = false;
        endEdit();
    }
    return kMouseEventHandled;
}

CMouseEventResult CAnimKnob::onMouseMoved(CPoint& where, const CButtonState& buttons) {
    if (!dragging || !(buttons & kLButton)) return kMouseEventNotHandled;
    int32_t mode = knobMode();
    if (mode == kCircularMode || mode == kRelativCircularMode) {
        float before = value;
        if (mode == kCircularMode) {
            value = valueFromPoint(where);
        } else {
            // Turning clockwise raises the value by the angle turned.
            double turned = std::remainder(angleOf(lastPoint) - angleOf(where), 2 * kPi);
            double speed = (buttons & kShift) ? 1.0 / zoomFactor : 1.0;
            value = float(before + turned / kRangeAngle * speed * (vmax - vmin));
            bounds();
        }
        // Relative mode measures each step from the previous point, so lastPoint advances on every
        // move.
        lastPoint = where;
        if (value != before) notifyValueChanged();
        return kMouseEventHandled;
    }
    // Linear: up or right raises the value.
    if ((buttons & kShift) != dragModifiers) {
        // The speed changes from the last position on: measure from there.
        firstPoint = lastPoint;
        entryValue = value;
        dragModifiers = buttons & kShift;
    }
    // For a range of 0..1 this is 0.005 per pixel, and 0.0033 with shift and the default zoom of
    // 1.5. Moving 30 pixels right and 10 pixels up counts as 40 pixels, which adds 0.2.
    float perPixel = (vmax - vmin) / kRange;
    if (buttons & kShift) perPixel /= zoomFactor;
    float pixels = float((where.h - firstPoint.h) + (firstPoint.v - where.v));
    lastPoint = where;
    float before = value;
    // Measured from entryValue rather than added up step by step. A drag that goes past an end and
    // comes back must therefore cover the same distance back before the value leaves that end.
    value = entryValue + pixels * perPixel;
    bounds();
    if (value != before) notifyValueChanged();
    return kMouseEventHandled;
}

bool CAnimKnob::onWheel(const CPoint&, const float& distance, const CButtonState& buttons) {
    if (!mouseEnabled) return false;
    float before = value;
    beginEdit();
    // The wheel step is wheelInc per unit of distance and is not scaled by the range. With
    // wheelInc 0.1 and distance 1 it adds 0.1, or 0.01 with shift.
    value = before + ((buttons & kShift) ? 0.1f * wheelInc : wheelInc) * distance;
    bounds();
    if (value != before) notifyValueChanged();
    endEdit();
    return true;
}

// Returns 1 when the key was used and -1 when it was not; the editor's onKeyDown reports true only
// for 1.
int32_t CAnimKnob::onKeyDown(VstKeyCode& keyCode) {
    float direction;
    switch (keyCode.virt) {
        case VKEY_UP:
        case VKEY_RIGHT: direction = 1.0f; break;
        case VKEY_DOWN:
        case VKEY_LEFT: direction = -1.0f; break;
        default: return -1;
    }
    float step = (keyCode.modifier & MODIFIER_SHIFT) ? 0.1f * wheelInc : wheelInc;
    float before = value;
    beginEdit();
    // Key steps are scaled by the range: for 0..127 with wheelInc 0.1, one press moves the value
    // by 12.7.
    value = before + direction * step * (vmax - vmin);
    bounds();
    if (value != before) notifyValueChanged();
    endEdit();
    return 1;
}
