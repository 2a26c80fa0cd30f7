// Red text straight on the display panel's artwork, no fill, no frame.
#pragma once

#include "toolkit/CParamDisplay.h"

class TextLabel : public CTextLabel {
public:
    explicit TextLabel(const CRect& size);
};

// The look TextLabel and TextEdit share.
void applyPanelTextLook(CParamDisplay& display);
