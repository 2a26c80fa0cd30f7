// The box under a knob that shows its value in the parameter's own words:
// white text centred on dark grey in a black frame.
#pragma once

#include "toolkit/CParamDisplay.h"

class TooltipDisplay : public CParamDisplay {
public:
    explicit TooltipDisplay(const CRect& size);
};
