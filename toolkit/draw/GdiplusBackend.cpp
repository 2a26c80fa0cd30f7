// Drawing with GDI+ into premultiplied 32-bit images of our own memory, so
// the window back end and the tests read the pixels directly. The pictures
// follow the Cairo back end's: shapes on whole pixels without smoothing,
// pixel centres half way between integers, one-pixel lines as Cairo covers
// them, text on a whole-pixel baseline placed by the font's cell ascent and
// descent, and PNG pixels premultiplied with Cairo's rounding.
#include <windows.h>

#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "toolkit/draw/Backend.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace drawing {

// An image whose pixel vector is the memory GDI+ draws into: `bitmap` wraps `pixels.data()` with a
// stride of width*4, so the vector keeps its size for as long as the bitmap exists.
class Surface {
public:
    int width = 0, height = 0;
    // Premultiplied ARGB, row after row, with width*height entries; createSurface zeroes it, which
    // makes it fully transparent.
    std::vector<uint32_t> pixels;
    GpBitmap* bitmap = nullptr;  // draws into `pixels`
};

// One GDI+ graphics context on a target surface, plus the font state that selectFont keeps between
// calls to drawText and textWidth.
class Painter {
public:
    Surface* target = nullptr;
    GpGraphics* graphics = nullptr;
    // The last font asked for, kept: making one costs more than drawing.
    std::string fontName;
    // A fontStyle of -1, together with a null `font`, means no font is held, so the next
    // selectFont always builds one.
    int fontSize = 0, fontStyle = -1;
    GpFontFamily* family = nullptr;
    GpFont* font = nullptr;
    // Cell ascent and descent, scaled from design units to pixels at fontSize; drawText centres
    // the baseline with them.
    float ascent = 0, descent = 0;  // pixels
    // The same family at a large size: its advances, scaled down, are the
    // font's own unhinted widths, as Cairo uses them.
    GpFont* measureFont = nullptr;
    // Keyed by UTF-16 unit; dropFont clears it, so the cached widths always belong to the current
    // font.
    std::unordered_map<wchar_t, float> advances;  // pixels at the font's size
};

namespace {

// Alpha goes in the top byte, then red, green and blue, the layout GDI+ brushes and pens take.
ARGB argbOf(const CColor& c) {
    return (ARGB(c.alpha) << 24) | (ARGB(c.red) << 16) | (ARGB(c.green) << 8) | ARGB(c.blue);
}

// The first call, given -1 as the length, returns the size including the terminator, so the result
// is trimmed to n-1 units. Null, empty or unconvertible input (n of 0 or 1) gives an empty string,
// which callers treat as nothing to draw.
std::wstring widen(const char* utf8) {
    if (!utf8 || !*utf8) return std::wstring();
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    if (n <= 1) return std::wstring();
    std::wstring out(size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, &out[0], n);
    out.resize(size_t(n - 1));
    return out;
}

// The same rounding as Cairo's PNG loader, so decoded images are identical.
uint32_t premultiply(uint32_t argb) {
    const uint32_t a = argb >> 24;
    // Opaque pixels pass through unchanged, and fully transparent ones become all zero, so no
    // colour is kept under zero alpha.
    if (a == 255) return argb;
    if (a == 0) return 0;
    auto mul = [a](uint32_t c) {
        uint32_t t = a * c + 0x80;
        // A division by 255 with rounding: for a=128 and c=255, t=32768, and (32768+128)>>8 = 128.
        return (t + (t >> 8)) >> 8;
    };
    return (a << 24) | (mul((argb >> 16) & 0xff) << 16) | (mul((argb >> 8) & 0xff) << 8) |
           mul(argb & 0xff);
}

// The inverse of premultiply, used when writing a PNG: it rounds to nearest and clamps at 255. For
// example, a=128 with c=128 gives (32640+64)/128 = 255. Zero alpha returns 0 and so never divides.
uint32_t unpremultiply(uint32_t argb) {
    const uint32_t a = argb >> 24;
    if (a == 255 || a == 0) return a == 0 ? 0 : argb;
    auto div = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | (div((argb >> 16) & 0xff) << 16) | (div((argb >> 8) & 0xff) << 8) |
           div(argb & 0xff);
}

// Fills the half-open box [left,right) by [top,bottom) with an integer rectangle; with smoothing
// off, that covers exactly those pixels. An empty or inverted box, or a brush that cannot be made,
// draws nothing.
void fillPixels(Painter* painter, int left, int top, int right, int bottom, const CColor& color) {
    if (right <= left || bottom <= top) return;
    GpSolidFill* brush = nullptr;
    if (GdipCreateSolidFill(argbOf(color), &brush) != Ok) return;
    GdipFillRectangleI(painter->graphics, brush, left, top, right - left, bottom - top);
    GdipDeleteBrush(brush);
}

// The size measureFont is built at. An advance of 600 at this size, with fontSize 12, scales to
// 600*12/1024 = 7.03 pixels.
constexpr REAL kMeasureSize = 1024.0f;

// Frees the two fonts and the family, then resets the cache markers; with nothing held, it only
// resets the fields.
void dropFont(Painter* painter) {
    if (painter->font) GdipDeleteFont(painter->font);
    if (painter->measureFont) GdipDeleteFont(painter->measureFont);
    if (painter->family) GdipDeleteFontFamily(painter->family);
    painter->font = nullptr;
    painter->measureFont = nullptr;
    painter->family = nullptr;
    painter->fontStyle = -1;
    painter->advances.clear();
}

// Returns null instead of an error code when the name is not installed, so findFamily can try the
// next choice.
GpFontFamily* familyNamed(const wchar_t* name) {
    GpFontFamily* family = nullptr;
    return GdipCreateFontFamilyFromName(name, nullptr, &family) == Ok ? family : nullptr;
}

// The named family, else the generic sans-serif one. A plain wine prefix
// has neither Arial nor the families behind the generic one: then Liberation
// Sans (Arial's advance widths), then whatever family is installed first.
GpFontFamily* findFamily(const std::wstring& name) {
    GpFontFamily* family = name.empty() ? nullptr : familyNamed(name.c_str());
    if (!family && GdipGetGenericFontFamilySansSerif(&family) != Ok) family = nullptr;
    if (!family) family = familyNamed(L"Liberation Sans");
    if (!family) {
        // The last resort clones the first installed family, so the painter owns a family that
        // dropFont can delete.
        GpFontCollection* installed = nullptr;
        INT count = 0, found = 0;
        GpFontFamily* first = nullptr;
        if (GdipNewInstalledFontCollection(&installed) == Ok &&
            GdipGetFontCollectionFamilyCount(installed, &count) == Ok && count > 0 &&
            GdipGetFontCollectionFamilyList(installed, 1, &first, &found) == Ok && found == 1)
            GdipCloneFontFamily(first, &family);
    }
    return family;
}

bool selectFont(Painter* painter, const CFontDesc& desc) {
    // A null name is treated as "Arial", so a null name and "Arial" share one cache entry.
    const char* name = desc.name ? desc.name : "Arial";
    if (painter->font && painter->fontName == name && painter->fontSize == desc.size &&
        painter->fontStyle == desc.style)
        return true;
    dropFont(painter);

    painter->family = findFamily(widen(name));
    if (!painter->family) return false;
    INT style = FontStyleRegular;
    if (desc.style & kBoldFace) style |= FontStyleBold;
    if (desc.style & kItalicFace) style |= FontStyleItalic;
    // Both fonts use the same family and style; if either one fails, dropFont frees the other, so
    // no half-built font is left behind.
    if (GdipCreateFont(painter->family, REAL(desc.size), style, UnitPixel, &painter->font) != Ok ||
        GdipCreateFont(painter->family, kMeasureSize, style, UnitPixel, &painter->measureFont) !=
            Ok) {
        dropFont(painter);
        return false;
    }
    UINT16 em = 0, cellAscent = 0, cellDescent = 0;
    GdipGetEmHeight(painter->family, style, &em);
    GdipGetCellAscent(painter->family, style, &cellAscent);
    GdipGetCellDescent(painter->family, style, &cellDescent);
    // Scales design units to pixels: em 2048 with a cell ascent of 1854 at size 12 gives 10.86
    // pixels. An em of 0 makes both metrics 0.
    const float scale = em ? float(desc.size) / em : 0.0f;
    painter->ascent = cellAscent * scale;
    painter->descent = cellDescent * scale;
    // The key is recorded only after success, so a failed selection never matches the cache.
    painter->fontName = name;
    painter->fontSize = desc.size;
    painter->fontStyle = desc.style;
    return true;
}

// The advance of one UTF-16 unit at the painter's font, from the typographic
// layout (no padding) of the large font.
float advance(Painter* painter, wchar_t c) {
    auto known = painter->advances.find(c);
    // A failed measurement is cached as 0 too, so it is not retried until the font changes.
    if (known != painter->advances.end()) return known->second;
    float result = 0;
    GpStringFormat* generic = nullptr;
    GpStringFormat* format = nullptr;
    if (GdipStringFormatGetGenericTypographic(&generic) == Ok &&
        GdipCloneStringFormat(generic, &format) == Ok) {
        INT flags = 0;
        GdipGetStringFormatFlags(format, &flags);
        // Trailing spaces are measured so that a lone space gets its width rather than 0; no
        // wrapping keeps the single unit on one line.
        GdipSetStringFormatFlags(format, flags | StringFormatFlagsMeasureTrailingSpaces |
                                             StringFormatFlagsNoWrap);
        // A layout box far larger than any glyph, so the measurement is never clipped.
        RectF layout{0, 0, 100000.0f, 10000.0f};
        RectF box{0, 0, 0, 0};
        if (GdipMeasureString(painter->graphics, &c, 1, painter->measureFont, &layout, format,
                              &box, nullptr, nullptr) == Ok)
            result = box.Width * float(painter->fontSize) / kMeasureSize;
        GdipDeleteStringFormat(format);
    }
    painter->advances[c] = result;
    return result;
}

// A plain sum of per-unit advances, with no kerning; the two halves of a surrogate pair are
// measured on their own. drawText aligns with this same sum, so the measured width matches where
// the glyphs are placed.
float measure(Painter* painter, const std::wstring& text) {
    float width = 0;
    for (wchar_t c : text) width += advance(painter, c);
    return width;
}

}  // namespace

Surface* createSurface(int width, int height) {
    // Sides run from 1 to 16384. The surface holds the library for its whole life; releaseSurface
    // gives that hold back, as does the failure path below.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
    auto* surface = new Surface;
    surface->width = width;
    surface->height = height;
    surface->pixels.assign(size_t(width) * size_t(height), 0);
    holdLibrary();
    if (GdipCreateBitmapFromScan0(width, height, width * 4, PixelFormat32bppPARGB,
                                  reinterpret_cast<BYTE*>(surface->pixels.data()),
                                  &surface->bitmap) != Ok) {
        releaseLibrary();
        delete surface;
        return nullptr;
    }
    return surface;
}

Surface* decodePng(const unsigned char* data, size_t size) {
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Rejects data without the PNG signature, and sizes beyond the int range.
    if (!data || size < 8 || size > 0x7fffffff || std::memcmp(data, signature, 8) != 0)
        return nullptr;
    // This hold keeps GDI+ running during the decode even if nothing else holds it; the returned
    // surface takes a hold of its own.
    holdLibrary();
    Surface* surface = nullptr;
    // GDI+ reads images from streams: the bytes go into global memory that
    // the stream owns and frees.
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size)) {
        if (void* bytes = GlobalLock(memory)) {
            std::memcpy(bytes, data, size);
            GlobalUnlock(memory);
            IStream* stream = nullptr;
            if (SUCCEEDED(CreateStreamOnHGlobal(memory, TRUE, &stream))) {
                // The stream now owns the memory (delete-on-release is TRUE), so the GlobalFree
                // below runs only when the stream could not be created.
                memory = nullptr;
                GpBitmap* decoded = nullptr;
                if (GdipCreateBitmapFromStream(stream, &decoded) == Ok) {
                    UINT w = 0, h = 0;
                    GdipGetImageWidth(decoded, &w);
                    GdipGetImageHeight(decoded, &h);
                    Rect all{0, 0, INT(w), INT(h)};
                    BitmapData locked{};
                    // Straight alpha as stored, premultiplied here like Cairo does.
                    if (w > 0 && h > 0 && w <= 16384 && h <= 16384 &&
                        GdipBitmapLockBits(decoded, &all, ImageLockModeRead,
                                           PixelFormat32bppARGB, &locked) == Ok) {
                        surface = createSurface(int(w), int(h));
                        if (surface) {
                            for (UINT y = 0; y < h; ++y) {
                                auto* row = reinterpret_cast<const uint32_t*>(
                                    static_cast<const BYTE*>(locked.Scan0) + INT(y) * locked.Stride);
                                uint32_t* out = surface->pixels.data() + size_t(y) * w;
                                for (UINT x = 0; x < w; ++x) out[x] = premultiply(row[x]);
                            }
                        }
                        GdipBitmapUnlockBits(decoded, &locked);
                    }
                    GdipDisposeImage(decoded);
                }
                stream->Release();
            }
        }
        if (memory) GlobalFree(memory);
    }
    // Gives back the decode's hold; a returned surface still holds its own.
    releaseLibrary();
    return surface;
}

// The bitmap is disposed before the pixels it draws into are freed, and the library is released
// last because that may shut GDI+ down.
void releaseSurface(Surface* surface) {
    if (!surface) return;
    GdipDisposeImage(surface->bitmap);
    delete surface;
    releaseLibrary();
}

int surfaceWidth(const Surface* surface) { return surface ? surface->width : 0; }
int surfaceHeight(const Surface* surface) { return surface ? surface->height : 0; }

// Points into the surface's own vector, valid until releaseSurface, with stride equal to width; a
// null surface gives a default PixelImage.
PixelImage surfacePixels(Surface* surface) {
    PixelImage result;
    if (!surface) return result;
    result.pixels = surface->pixels.data();
    result.width = surface->width;
    result.height = surface->height;
    result.stride = surface->width;
    return result;
}

// Finds the PNG encoder by its MIME type, converts the pixels to straight alpha in a packed copy
// that follows image.stride, wraps that copy as 32bppARGB and saves it. It returns false for an
// empty path, when no encoder is found, or when any GDI+ step fails.
bool writePng(const PixelImage& image, const char* path) {
    if (!image.pixels || image.width <= 0 || image.height <= 0 || !path) return false;
    std::wstring widePath = widen(path);
    if (widePath.empty()) return false;
    holdLibrary();
    bool ok = false;
    UINT count = 0, bytes = 0;
    CLSID encoder{};
    bool found = false;
    if (GdipGetImageEncodersSize(&count, &bytes) == Ok && bytes > 0) {
        std::vector<unsigned char> buffer(bytes);
        auto* codecs = reinterpret_cast<ImageCodecInfo*>(buffer.data());
        if (GdipGetImageEncoders(count, bytes, codecs) == Ok)
            for (UINT i = 0; i < count && !found; ++i)
                if (codecs[i].MimeType && std::wcscmp(codecs[i].MimeType, L"image/png") == 0) {
                    encoder = codecs[i].Clsid;
                    found = true;
                }
    }
    if (found) {
        std::vector<uint32_t> straight(size_t(image.width) * size_t(image.height));
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                straight[size_t(y) * size_t(image.width) + size_t(x)] =
                    unpremultiply(image.pixels[size_t(y) * size_t(image.stride) + size_t(x)]);
        GpBitmap* bitmap = nullptr;
        if (GdipCreateBitmapFromScan0(image.width, image.height, image.width * 4,
                                      PixelFormat32bppARGB,
                                      reinterpret_cast<BYTE*>(straight.data()), &bitmap) == Ok) {
            ok = GdipSaveImageToFile(bitmap, widePath.c_str(), &encoder, nullptr) == Ok;
            GdipDisposeImage(bitmap);
        }
    }
    releaseLibrary();
    return ok;
}

Painter* createPainter(Surface* target) {
    if (!target) return nullptr;
    GpGraphics* graphics = nullptr;
    // On failure, null is returned before the library is held, so nothing is left to release.
    if (GdipGetImageGraphicsContext(target->bitmap, &graphics) != Ok) return nullptr;
    GdipSetCompositingMode(graphics, CompositingModeSourceOver);
    GdipSetSmoothingMode(graphics, SmoothingModeNone);  // shapes are whole pixels
    GdipSetPixelOffsetMode(graphics, PixelOffsetModeHalf);
    GdipSetInterpolationMode(graphics, InterpolationModeNearestNeighbor);
    GdipSetTextRenderingHint(graphics, TextRenderingHintAntiAlias);
    GdipSetPageUnit(graphics, UnitPixel);
    // The painter holds the library until releasePainter.
    holdLibrary();
    auto* painter = new Painter;
    painter->target = target;
    painter->graphics = graphics;
    return painter;
}

// Fonts are deleted before the graphics and the library is released last, so GDI+ is still running
// for each delete.
void releasePainter(Painter* painter) {
    if (!painter) return;
    dropFont(painter);
    GdipDeleteGraphics(painter->graphics);
    delete painter;
    releaseLibrary();
}

void setClip(Painter* painter, const CRect& clip) {
    if (!painter) return;
    // Replaces any earlier clip; an inverted rectangle becomes a zero-size clip, so nothing draws.
    GdipSetClipRectI(painter->graphics, clip.left, clip.top, std::max(clip.width(), 0),
                     std::max(clip.height(), 0), CombineModeReplace);
}

void fillRect(Painter* painter, const CRect& rect, const CColor& color) {
    if (!painter || rect.isEmpty()) return;
    fillPixels(painter, rect.left, rect.top, rect.right, rect.bottom, color);
}

// Draws four one-pixel bands that never overlap, so translucent colours are not doubled at the
// corners. A 3-by-3 rectangle gets its top row, its bottom row and the middle pixel of each side.
// A height of 1 draws only the top row, and a width of 1 skips the right band, which would repeat
// the left one.
void frameRect(Painter* painter, const CRect& r, const CColor& color) {
    if (!painter || r.isEmpty()) return;
    fillPixels(painter, r.left, r.top, r.right, r.top + 1, color);
    if (r.height() > 1) fillPixels(painter, r.left, r.bottom - 1, r.right, r.bottom, color);
    if (r.height() > 2) {
        fillPixels(painter, r.left, r.top + 1, r.left + 1, r.bottom - 1, color);
        if (r.width() > 1) fillPixels(painter, r.right - 1, r.top + 1, r.right, r.bottom - 1, color);
    }
}

void drawLine(Painter* painter, const CPoint& from, const CPoint& to, const CColor& color) {
    if (!painter || from == to) return;
    // A one-pixel line between pixel centres covers the pixels from the
    // lower end up to, not including, the upper one.
    if (from.v == to.v) {
        // From (2,5) to (6,5), this fills x 2 to 5 on row 5.
        fillPixels(painter, std::min(from.h, to.h), from.v, std::max(from.h, to.h), from.v + 1,
                   color);
        return;
    }
    if (from.h == to.h) {
        fillPixels(painter, from.h, std::min(from.v, to.v), from.h + 1, std::max(from.v, to.v),
                   color);
        return;
    }
    // Slanted lines go through a one-pixel GDI+ pen, drawn without smoothing.
    GpPen* pen = nullptr;
    if (GdipCreatePen1(argbOf(color), 1.0f, UnitPixel, &pen) != Ok) return;
    GdipDrawLineI(painter->graphics, pen, from.h, from.v, to.h, to.v);
    GdipDeletePen(pen);
}

void blit(Painter* painter, Surface* source, const CRect& dest, const CPoint& sourceOffset,
          double alpha) {
    if (!painter || !source || dest.isEmpty() || alpha <= 0) return;
    // Only the part that has source pixels: outside the image Cairo paints
    // nothing, while GDI+ would stretch the edge.
    int sx = sourceOffset.h, sy = sourceOffset.v;
    CRect d = dest;
    // A negative offset moves the destination start instead: sx=-3 moves d.left right by 3 and
    // starts at source column 0.
    if (sx < 0) d.left -= sx, sx = 0;
    if (sy < 0) d.top -= sy, sy = 0;
    // Clamps to the source's extent; an offset past the image leaves d empty.
    d.right = std::min(d.right, d.left + source->width - sx);
    d.bottom = std::min(d.bottom, d.top + source->height - sy);
    if (d.isEmpty()) return;
    GpImageAttributes* attributes = nullptr;
    // Below full alpha, a colour matrix scales only the alpha channel; when opaque, `attributes`
    // stays null and the image is drawn as it is.
    if (alpha < 1.0 && GdipCreateImageAttributes(&attributes) == Ok) {
        ColorMatrix m{};
        for (int i = 0; i < 5; ++i) m.m[i][i] = 1.0f;
        m.m[3][3] = float(alpha);
        GdipSetImageAttributesColorMatrix(attributes, ColorAdjustTypeBitmap, TRUE, &m, nullptr,
                                          ColorMatrixFlagsDefault);
    }
    // The source and destination sizes are equal, so the image is copied pixel for pixel, never
    // scaled.
    GdipDrawImageRectRectI(painter->graphics, source->bitmap, d.left, d.top, d.width(),
                           d.height(), sx, sy, d.width(), d.height(), UnitPixel, attributes,
                           nullptr, nullptr);
    if (attributes) GdipDisposeImageAttributes(attributes);
}

void drawText(Painter* painter, const char* utf8, const CRect& rect, CHoriTxtAlign align,
              const CColor& color, const CFontDesc& font) {
    if (!painter || !utf8 || !*utf8 || rect.isEmpty()) return;
    std::wstring text = widen(utf8);
    if (text.empty() || !selectFont(painter, font)) return;
    GpGraphics* g = painter->graphics;
    GraphicsState saved = 0;
    // The saved state restores the caller's clip after the text clip is intersected with it.
    GdipSaveGraphics(g, &saved);
    GdipSetClipRectI(g, rect.left, rect.top, rect.width(), rect.height(), CombineModeIntersect);
    double x = rect.left;
    if (align != kLeftText) {
        const double width = measure(painter, text);
        // Centring 37.5 pixels of text in a 100-pixel box from left 0 gives x=31.25, which rounds
        // to a start of 31.
        x = align == kCenterText ? rect.left + (rect.width() - width) / 2.0 : rect.right - width;
    }
    // Whole-pixel baseline and start: the same text looks the same wherever it is.
    const double baseline = std::floor(
        rect.top + (rect.height() - (painter->ascent + painter->descent)) / 2.0 + painter->ascent +
        0.5);
    // Each glyph where the unhinted advances put it, not where GDI's
    // rounded ones would.
    std::vector<PointF> positions(text.size());
    REAL pen = REAL(std::floor(x + 0.5));
    for (size_t i = 0; i < text.size(); ++i) {
        positions[i] = PointF{pen, REAL(baseline)};
        pen += advance(painter, text[i]);
    }
    GpSolidFill* brush = nullptr;
    if (GdipCreateSolidFill(argbOf(color), &brush) == Ok) {
        // The text goes in as UTF-16 codes that the font's cmap turns into glyphs, one position
        // for each unit, which matches the positions computed above.
        GdipDrawDriverString(g, reinterpret_cast<const UINT16*>(text.c_str()), INT(text.size()),
                             painter->font, brush, positions.data(),
                             DriverStringOptionsCmapLookup, nullptr);
        GdipDeleteBrush(brush);
    }
    GdipRestoreGraphics(g, saved);
}

// Uses the same font selection and advance sum as drawText, so widths agree with where
// right-aligned and centred text lands.
double textWidth(Painter* painter, const char* utf8, const CFontDesc& font) {
    if (!painter || !utf8 || !*utf8) return 0;
    std::wstring text = widen(utf8);
    if (text.empty() || !selectFont(painter, font)) return 0;
    return measure(painter, text);
}

}  // namespace drawing
