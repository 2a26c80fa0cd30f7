/*
 * Turns a control's float value into text and paints it over a background. getDisplayText picks
 * whichever conversion function is set, or two-decimal formatting, and draw passes that text to
 * drawText. drawText lays down a single background layer and then the text. CTextLabel reuses
 * drawText with a stored string instead of the value.
 */
#include "toolkit/CParamDisplay.h"

#include <cstdio>

#include "toolkit/CBitmap.h"
#include "toolkit/CDrawContext.h"

CParamDisplay::CParamDisplay(const CRect& size, CBitmap* background, int32_t style)
    : CControl(size, nullptr, -1, background), fontID(kNormalFont), style(style) {}

// Setting one kind of conversion clears the other, so getDisplayText never sees both set.
void CParamDisplay::setStringConvert(StringConvert convert) {
    stringConvert = convert;
    stringConvertWithData = nullptr;
    setDirty();
}

void CParamDisplay::setStringConvert(StringConvertWithData convert, void* data) {
    stringConvertWithData = convert;
    userData = data;
    stringConvert = nullptr;
    setDirty();
}

std::string CParamDisplay::getDisplayText() const {
    // Conversion functions write into a host-sized buffer; give them room.
    char text[256] = {};
    // The plain function wins over the one with user data, and both win over the default; with
    // neither set, value 0.5 gives "0.50".
    if (stringConvert)
        stringConvert(value, text);
    else if (stringConvertWithData)
        stringConvertWithData(value, text, userData);
    else
        std::snprintf(text, sizeof text, "%2.2f", double(value));
    // Forces termination in case a conversion function filled all 256 bytes.
    text[255] = 0;
    return text;
}

void CParamDisplay::draw(CDrawContext* context) { drawText(context, getDisplayText().c_str()); }

void CParamDisplay::drawText(CDrawContext* context, const char* text, CBitmap* newBack) {
    // Only one background layer is painted: an explicit bitmap beats the view's own, and fill and
    // frame appear only when neither bitmap exists.
    if (newBack) {
        newBack->draw(context, size);
    } else if (pBackground) {
        pBackground->draw(context, size);
    } else if (!(style & kNoDrawStyle)) {
        context->setFillColor(backColor);
        context->fillRect(size);
        if (!(style & kNoFrame)) {
            context->setFrameColor(frameColor);
            context->drawRect(size);
        }
    }
    // A null or empty string skips the font setup and drawString entirely.
    if (text && *text && !(style & kNoTextStyle)) {
        context->setFont(fontID);
        context->setFontColor(fontColor);
        context->drawString(text, size, horiTxtAlign);
    }
}

CTextLabel::CTextLabel(const CRect& size, const char* text, CBitmap* background, int32_t style)
    : CParamDisplay(size, background, style), text(text ? text : "") {}

void CTextLabel::draw(CDrawContext* context) { drawText(context, text.c_str()); }

void CTextLabel::setText(const char* newText) {
    std::string t = newText ? newText : "";
    if (t == text) return;
    text = t;
    setDirty();
}
