// An image loaded from the PNG embedded under a resource name.
#pragma once

#include "toolkit/CBase.h"

class CDrawContext;
namespace drawing {
class Surface;
}

class CBitmap : public CReferenceCounter {
public:
    // An unknown name or undecodable bytes give an empty bitmap (size 0).
    explicit CBitmap(const char* resourceName);
    ~CBitmap() override;

    CCoord getWidth() const { return width; }
    CCoord getHeight() const { return height; }
    bool isLoaded() const { return surface != nullptr; }

    // Copies the part of the image that starts at `offset` into `dest`,
    // blending with its alpha.
    void draw(CDrawContext* context, const CRect& dest, const CPoint& offset = CPoint());
    void drawTransparent(CDrawContext* context, const CRect& dest, const CPoint& offset = CPoint()) {
        draw(context, dest, offset);
    }
    // As draw, with the whole image further faded by alpha (0..255).
    void drawAlphaBlend(CDrawContext* context, const CRect& dest, const CPoint& offset,
                        unsigned char alpha);

    drawing::Surface* getSurface() const { return surface; }

private:
    drawing::Surface* surface = nullptr;
    CCoord width = 0, height = 0;
};
