/*
 * Styles red panel text, shared by plain labels and the name field.
 */
#include "editor/TextLabel.h"

void applyPanelTextLook(CParamDisplay& display) {
    display.setFont(kNormalFont);
    display.setFontColor(CColor{255, 0, 0, 255});
    // Clear fill and frame let the artwork show through behind the text.
    display.setBackColor(CColor{0, 0, 0, 0});
    display.setFrameColor(CColor{0, 0, 0, 0});
    display.setHoriAlign(kLeftText);
}

TextLabel::TextLabel(const CRect& size) : CTextLabel(size) {
    setListener(nullptr);
    applyPanelTextLook(*this);
}
