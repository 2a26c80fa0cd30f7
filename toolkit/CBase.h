// Plain types every toolkit class uses: geometry, colours, fonts, button
// and key codes, mouse results and reference counting.
#pragma once

#include <cstdint>

using CCoord = int32_t;

struct CPoint {
    CCoord h = 0, v = 0;  // horizontal and vertical, pixels
    CPoint() = default;
    CPoint(CCoord h, CCoord v) : h(h), v(v) {}
    bool operator==(const CPoint& o) const { return h == o.h && v == o.v; }
    bool operator!=(const CPoint& o) const { return !(*this == o); }
};

// Half-open: a pixel (x, y) is inside when left <= x < right, top <= y < bottom.
struct CRect {
    CCoord left = 0, top = 0, right = 0, bottom = 0;
    CRect() = default;
    CRect(CCoord left, CCoord top, CCoord right, CCoord bottom)
        : left(left), top(top), right(right), bottom(bottom) {}
    CCoord width() const { return right - left; }
    CCoord height() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    bool pointInside(const CPoint& p) const {
        return p.h >= left && p.h < right && p.v >= top && p.v < bottom;
    }
    bool rectOverlap(const CRect& o) const {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    CRect& offset(CCoord x, CCoord y) {
        left += x, right += x, top += y, bottom += y;
        return *this;
    }
    CRect& moveTo(CCoord x, CCoord y) { return offset(x - left, y - top); }
    // The intersection; empty (zero size) when the two do not overlap.
    CRect& bound(const CRect& o);
    // The smallest rectangle holding both; an empty one is ignored.
    CRect& unite(const CRect& o);
    bool operator==(const CRect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const CRect& o) const { return !(*this == o); }
};

// Red, green, blue, alpha (255 opaque, 0 invisible).
struct CColor {
    uint8_t red = 0, green = 0, blue = 0, alpha = 255;
    bool operator==(const CColor& o) const {
        return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
    }
    bool operator!=(const CColor& o) const { return !(*this == o); }
};

constexpr CColor kTransparentCColor{0, 0, 0, 0};
constexpr CColor kBlackCColor{0, 0, 0, 255};
constexpr CColor kWhiteCColor{255, 255, 255, 255};
constexpr CColor kGreyCColor{127, 127, 127, 255};
constexpr CColor kRedCColor{255, 0, 0, 255};

enum CHoriTxtAlign { kLeftText = 0, kCenterText, kRightText };

enum CTxtFace { kNormalFace = 0, kBoldFace = 1, kItalicFace = 2 };

struct CFontDesc {
    const char* name;
    CCoord size;  // em size in pixels
    int style;    // CTxtFace bits
};

// The toolkit's normal font: "Arial" 12 point, plain.
extern const CFontDesc* const kNormalFont;

// Mouse buttons and modifier keys held during a mouse event.
using CButtonState = int32_t;
enum : int32_t {
    kLButton = 1 << 0,
    kMButton = 1 << 1,
    kRButton = 1 << 2,
    kShift = 1 << 3,
    kControl = 1 << 4,
    kAlt = 1 << 5,
    kApple = 1 << 6,  // the command key of other systems; never set here
};

enum CMouseEventResult {
    kMouseEventNotImplemented = 0,
    kMouseEventHandled,
    kMouseEventNotHandled,
    kMouseDownEventHandledButDontNeedMovedOrUpEvents,
    kMouseMoveEventHandledButDontNeedMoreEvents,
};

// Virtual key codes and modifier bits of a host key event (VstKeyCode).
enum VirtualKeyCode : unsigned char {
    VKEY_BACK = 1,
    VKEY_TAB = 2,
    VKEY_RETURN = 4,
    VKEY_ESCAPE = 6,
    VKEY_SPACE = 7,
    VKEY_END = 9,
    VKEY_HOME = 10,
    VKEY_LEFT = 11,
    VKEY_UP = 12,
    VKEY_RIGHT = 13,
    VKEY_DOWN = 14,
    VKEY_ENTER = 19,
    VKEY_DELETE = 22,
};

enum VstModifierKey : unsigned char {
    MODIFIER_SHIFT = 1 << 0,
    MODIFIER_ALTERNATE = 1 << 1,
    MODIFIER_COMMAND = 1 << 2,
    MODIFIER_CONTROL = 1 << 3,
};

// Objects shared between the frame, controls and their creators. A new
// object holds one reference; forget() releases one and deletes the object
// with the last.
class CReferenceCounter {
public:
    CReferenceCounter() = default;
    CReferenceCounter(const CReferenceCounter&) = delete;
    CReferenceCounter& operator=(const CReferenceCounter&) = delete;
    virtual ~CReferenceCounter() = default;

    void remember() { ++nbReference; }
    void forget() {
        if (--nbReference == 0) delete this;
    }
    int32_t getNbReference() const { return nbReference; }

private:
    int32_t nbReference = 1;
};
