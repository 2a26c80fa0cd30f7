/*
 * Rectangle arithmetic, the draw context's calls into the drawing backend, and bitmap loading and
 * drawing. The context creates and releases its own painter, but does not release the surface it
 * draws on. Every drawing call goes through that painter with the context's current colour, font
 * and clip.
 */
#include "toolkit/CDrawContext.h"

#include <algorithm>

#include "toolkit/CBitmap.h"
#include "toolkit/Resources.h"
#include "toolkit/draw/Backend.h"

namespace {
const CFontDesc normalFont{"Arial", 12, kNormalFace};
}
const CFontDesc* const kNormalFont = &normalFont;

// (0,0,10,10) bounded by (5,5,20,20) gives (5,5,10,10). Bounded by (20,20,30,30), it gives right <
// left, which is collapsed to the empty (20,20,20,20).
CRect& CRect::bound(const CRect& o) {
    left = std::max(left, o.left);
    top = std::max(top, o.top);
    right = std::min(right, o.right);
    bottom = std::min(bottom, o.bottom);
    if (right < left) right = left;
    if (bottom < top) bottom = top;
    return *this;
}

CRect& CRect::unite(const CRect& o) {
    // An empty rectangle never widens the result, and an empty one here takes the other as it is.
    if (o.isEmpty()) return *this;
    if (isEmpty()) return *this = o;
    left = std::min(left, o.left);
    top = std::min(top, o.top);
    right = std::max(right, o.right);
    bottom = std::max(bottom, o.bottom);
    return *this;
}

CDrawContext::CDrawContext(drawing::Surface* target)
    : surface(target), painter(drawing::createPainter(target)), font(kNormalFont) {
    resetClipRect();
}

CDrawContext::~CDrawContext() { drawing::releasePainter(painter); }

void CDrawContext::setClipRect(const CRect& clip) {
    clipRect = clip;
    // The clip is kept within the image, so a clip partly outside the surface only limits drawing
    // to its part on the surface.
    clipRect.bound(CRect(0, 0, drawing::surfaceWidth(surface), drawing::surfaceHeight(surface)));
    drawing::setClip(painter, clipRect);
}

void CDrawContext::resetClipRect() {
    setClipRect(CRect(0, 0, drawing::surfaceWidth(surface), drawing::surfaceHeight(surface)));
}

void CDrawContext::fillRect(const CRect& rect) { drawing::fillRect(painter, rect, fillColor); }

void CDrawContext::drawRect(const CRect& rect) { drawing::frameRect(painter, rect, frameColor); }

void CDrawContext::drawLine(const CPoint& from, const CPoint& to) {
    drawing::drawLine(painter, from, to, frameColor);
}

void CDrawContext::drawString(const char* utf8, const CRect& rect, CHoriTxtAlign align) {
    drawing::drawText(painter, utf8, rect, align, fontColor, *font);
}

CCoord CDrawContext::getStringWidth(const char* utf8) {
    // Adding 0.5 before truncating rounds a non-negative width to the nearest pixel: 37.6 becomes
    // 38.
    return CCoord(drawing::textWidth(painter, utf8, *font) + 0.5);
}

CBitmap::CBitmap(const char* resourceName) {
    // A null name, or one with no resource, leaves the surface null. The size is still read from
    // the backend for that null surface.
    const EmbeddedResource* resource = resourceName ? findResource(resourceName) : nullptr;
    if (resource) surface = drawing::decodePng(resource->data, resource->size);
    width = drawing::surfaceWidth(surface);
    height = drawing::surfaceHeight(surface);
}

CBitmap::~CBitmap() { drawing::releaseSurface(surface); }

void CBitmap::draw(CDrawContext* context, const CRect& dest, const CPoint& offset) {
    if (context) drawing::blit(context->getPainter(), surface, dest, offset, 1.0);
}

void CBitmap::drawAlphaBlend(CDrawContext* context, const CRect& dest, const CPoint& offset,
                             unsigned char alpha) {
    // An alpha of 255 gives 1.0, the same as draw; 128 gives about 0.5.
    if (context) drawing::blit(context->getPainter(), surface, dest, offset, alpha / 255.0);
}
