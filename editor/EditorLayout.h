// Where everything sits in the 856 x 440 window: the 25 knobs with the
// value a Ctrl+click restores, their tooltip boxes, and the display panel's
// controls. The captions and the panel itself are printed on the background
// at these places (editor/resources/).
#pragma once

#include <cstdint>

#include "program/Program.h"
#include "toolkit/CBase.h"

constexpr CCoord kEditorWidth = 856;
constexpr CCoord kEditorHeight = 440;

// The knob strip: 101 pictures of 64 x 64 stacked top to bottom.
constexpr CCoord kKnobSize = 64;
constexpr int32_t kKnobImages = 101;
constexpr float kKnobZoomFactor = 20.0f;  // Shift divides the drag speed by this

// The tooltip box reaches 8 pixels past the knob on each side and starts
// 12 pixels under it, below the caption printed in the 9 rows under a knob.
constexpr CCoord kTooltipOverhang = 8;
constexpr CCoord kTooltipGap = 12;
constexpr CCoord kTooltipHeight = 24;

constexpr int32_t kMenuItemsPerColumn = 26;  // four columns for 104 entries

struct KnobPlace {
    int32_t param;        // parameter index, the knob's tag
    CCoord left, top;     // the knob's top-left corner
    float defaultValue;   // what a Ctrl+left click sets
    const char* section;  // as printed on the background
    const char* caption;
};

// In the order the knobs are created (sections left to right, top to bottom).
extern const KnobPlace kKnobPlaces[kNumParams];

inline CRect knobRect(const KnobPlace& place) {
    return CRect(place.left, place.top, place.left + kKnobSize, place.top + kKnobSize);
}

inline CRect tooltipRect(const KnobPlace& place) {
    const CCoord top = place.top + kKnobSize + kTooltipGap;
    return CRect(place.left - kTooltipOverhang, top, place.left + kKnobSize + kTooltipOverhang,
                 top + kTooltipHeight);
}

// The other controls, in the order they are created.
inline const CRect kLogoRect(40, 16, 128, 40);  // the splash screen's click area
inline const CRect kWindowRect(0, 0, kEditorWidth, kEditorHeight);
inline const CRect kProgramNumberRect(296, 210, 314, 226);
inline const CRect kProgramNameRect(316, 210, 488, 226);
inline const CRect kPresetMenuRect(297, 232, 313, 248);
inline const CRect kPrevButtonRect(320, 232, 336, 248);
inline const CRect kNextButtonRect(336, 232, 352, 248);
inline const CRect kVoiceCounterRect(424, 232, 488, 248);
