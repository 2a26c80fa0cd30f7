// A rectangle showing text: fill, one-pixel frame, and the text that a
// conversion function makes of the value (or a fixed text, for labels).
#pragma once

#include <string>

#include "toolkit/CControl.h"

// Style bits.
enum : int32_t {
    kNoTextStyle = 1 << 0,  // no text
    kNoDrawStyle = 1 << 1,  // neither fill nor frame
    kNoFrame = 1 << 2,      // fill without frame
};

class CParamDisplay : public CControl {
public:
    using StringConvert = void (*)(float value, char* text);
    using StringConvertWithData = void (*)(float value, char* text, void* userData);

    CParamDisplay(const CRect& size, CBitmap* background = nullptr, int32_t style = 0);

    void draw(CDrawContext* context) override;

    void setFont(const CFontDesc* font) { fontID = font ? font : kNormalFont; }
    const CFontDesc* getFont() const { return fontID; }
    void setFontColor(const CColor& color) { fontColor = color; }
    const CColor& getFontColor() const { return fontColor; }
    void setBackColor(const CColor& color) { backColor = color; }
    const CColor& getBackColor() const { return backColor; }
    void setFrameColor(const CColor& color) { frameColor = color; }
    const CColor& getFrameColor() const { return frameColor; }
    void setHoriAlign(CHoriTxtAlign align) { horiTxtAlign = align; }
    CHoriTxtAlign getHoriAlign() const { return horiTxtAlign; }
    void setStyle(int32_t val) { style = val; }
    int32_t getStyle() const { return style; }

    // The text shown for a value; without a function, the value with two decimals.
    void setStringConvert(StringConvert convert);
    void setStringConvert(StringConvertWithData convert, void* userData);
    // The text draw() would show now (at most 255 characters).
    std::string getDisplayText() const;

protected:
    // Draws newBack (or the background bitmap, or fill and frame), then the text.
    void drawText(CDrawContext* context, const char* text, CBitmap* newBack = nullptr);

    const CFontDesc* fontID;
    CColor fontColor = kWhiteCColor;
    CColor backColor = kBlackCColor;
    CColor frameColor = kBlackCColor;
    CHoriTxtAlign horiTxtAlign = kCenterText;
    int32_t style;
    StringConvert stringConvert = nullptr;
    StringConvertWithData stringConvertWithData = nullptr;
    void* userData = nullptr;
};

// A display with a fixed text.
class CTextLabel : public CParamDisplay {
public:
    CTextLabel(const CRect& size, const char* text = nullptr, CBitmap* background = nullptr,
               int32_t style = 0);
    void draw(CDrawContext* context) override;
    // A text equal to the one shown changes nothing and is not redrawn.
    virtual void setText(const char* text);
    const char* getText() const { return text.c_str(); }

protected:
    std::string text;
};
