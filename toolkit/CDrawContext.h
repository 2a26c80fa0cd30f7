// Where views draw: a pixel image of the frame (or of a pop-up) with the
// current colours, font and clip. Coordinates are those of the image.
#pragma once

#include "toolkit/CBase.h"

namespace drawing {
class Surface;
class Painter;
}  // namespace drawing

class CDrawContext {
public:
    explicit CDrawContext(drawing::Surface* target);
    ~CDrawContext();
    CDrawContext(const CDrawContext&) = delete;
    CDrawContext& operator=(const CDrawContext&) = delete;

    void setFillColor(const CColor& color) { fillColor = color; }
    const CColor& getFillColor() const { return fillColor; }
    void setFrameColor(const CColor& color) { frameColor = color; }
    const CColor& getFrameColor() const { return frameColor; }
    void setFontColor(const CColor& color) { fontColor = color; }
    const CColor& getFontColor() const { return fontColor; }
    void setFont(const CFontDesc* desc) { font = desc ? desc : kNormalFont; }
    const CFontDesc* getFont() const { return font; }

    // Everything drawn lands inside the clip rectangle only.
    void setClipRect(const CRect& clip);
    const CRect& getClipRect() const { return clipRect; }
    void resetClipRect();

    void fillRect(const CRect& rect);               // fill colour
    void drawRect(const CRect& rect);               // one-pixel frame inside rect, frame colour
    void drawLine(const CPoint& from, const CPoint& to);  // one pixel wide, frame colour
    // Single line, vertically centred, clipped to rect; font colour.
    void drawString(const char* utf8, const CRect& rect, CHoriTxtAlign align = kCenterText);
    CCoord getStringWidth(const char* utf8);

    drawing::Painter* getPainter() const { return painter; }
    drawing::Surface* getSurface() const { return surface; }

private:
    drawing::Surface* surface;
    drawing::Painter* painter;
    CColor fillColor = kWhiteCColor;
    CColor frameColor = kBlackCColor;
    CColor fontColor = kBlackCColor;
    const CFontDesc* font;
    CRect clipRect;
};
