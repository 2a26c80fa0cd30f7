/*
 * Gives the knob's value box its fixed font, colours and centred text.
 */
#include "editor/TooltipDisplay.h"

TooltipDisplay::TooltipDisplay(const CRect& size) : CParamDisplay(size) {
    setFont(kNormalFont);
    setFontColor(CColor{255, 255, 255, 255});
    setHoriAlign(kCenterText);
    setBackColor(CColor{64, 64, 64, 255});
    setFrameColor(CColor{0, 0, 0, 255});
}
