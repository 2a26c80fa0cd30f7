// The drawing back end behind CDrawContext and CBitmap: one implementation
// per platform (Cairo on Linux, a pixel-less one where no drawing library is
// built yet). Private to the toolkit.
#pragma once

#include <cstddef>

#include "toolkit/CBase.h"
#include "toolkit/platform/PlatformWindow.h"

namespace drawing {

class Surface;
class Painter;

// Keeps the drawing library started while held. GDI+ must be started before
// its first use and shut down after its last, never from DllMain; the
// editor base holds it for its lifetime, so it runs from the first plug-in
// instance to the last. Other back ends need nothing. Any thread.
void holdLibrary();
void releaseLibrary();

// A transparent image of the given size; null if it cannot be made.
Surface* createSurface(int width, int height);
// Null if the bytes are not a PNG.
Surface* decodePng(const unsigned char* data, size_t size);
void releaseSurface(Surface* surface);
int surfaceWidth(const Surface* surface);
int surfaceHeight(const Surface* surface);
// The surface's pixels after all drawing on it is finished.
PixelImage surfacePixels(Surface* surface);
bool writePng(const PixelImage& image, const char* path);

Painter* createPainter(Surface* target);
void releasePainter(Painter* painter);
void setClip(Painter* painter, const CRect& clip);
void fillRect(Painter* painter, const CRect& rect, const CColor& color);
void frameRect(Painter* painter, const CRect& rect, const CColor& color);
void drawLine(Painter* painter, const CPoint& from, const CPoint& to, const CColor& color);
void blit(Painter* painter, Surface* source, const CRect& dest, const CPoint& sourceOffset,
          double alpha);
void drawText(Painter* painter, const char* utf8, const CRect& rect, CHoriTxtAlign align,
              const CColor& color, const CFontDesc& font);
double textWidth(Painter* painter, const char* utf8, const CFontDesc& font);

}  // namespace drawing
