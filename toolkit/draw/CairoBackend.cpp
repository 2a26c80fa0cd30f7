// Drawing with Cairo image surfaces. Text goes through fontconfig with
// pinned font options, so the pixels do not follow the machine's defaults.
#include <cairo.h>

#include <cmath>
#include <cstring>

#include "toolkit/draw/Backend.h"

namespace drawing {

// Owns one Cairo image surface, which releaseSurface destroys.
class Surface {
public:
    cairo_surface_t* image;
};

class Painter {
public:
    // A Cairo context drawing on one Surface; releasePainter destroys it.
    cairo_t* cr;
};

namespace {

void setColor(cairo_t* cr, const CColor& c) {
    cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
}

struct ByteReader {
    const unsigned char* data;
    size_t size;
    size_t pos;
};

// Stream callback for Cairo's PNG reader. It copies exactly length bytes and advances; a request
// past the end fails the read. Subtracting pos from size cannot wrap, since pos never passes size.
cairo_status_t readBytes(void* closure, unsigned char* out, unsigned int length) {
    auto* reader = static_cast<ByteReader*>(closure);
    if (reader->size - reader->pos < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, reader->data + reader->pos, length);
    reader->pos += length;
    return CAIRO_STATUS_SUCCESS;
}

// Cairo reports failure through an error surface rather than null; that surface is destroyed and
// the failure becomes a null Surface.
Surface* wrap(cairo_surface_t* image) {
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return nullptr;
    }
    return new Surface{image};
}

void selectFont(cairo_t* cr, const CFontDesc& font) {
    cairo_select_font_face(cr, font.name,
                           (font.style & kItalicFace) ? CAIRO_FONT_SLANT_ITALIC
                                                      : CAIRO_FONT_SLANT_NORMAL,
                           (font.style & kBoldFace) ? CAIRO_FONT_WEIGHT_BOLD
                                                    : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, font.size);
}

}  // namespace

void holdLibrary() {}
void releaseLibrary() {}

Surface* createSurface(int width, int height) {
    // Zero or negative sizes give null without asking Cairo.
    if (width <= 0 || height <= 0) return nullptr;
    return wrap(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
}

Surface* decodePng(const unsigned char* data, size_t size) {
    ByteReader reader{data, size, 0};
    // The reader lives on the stack, which works because all reading happens inside this call.
    cairo_surface_t* image = cairo_image_surface_create_from_png_stream(readBytes, &reader);
    Surface* surface = wrap(image);
    if (surface && cairo_image_surface_get_format(image) != CAIRO_FORMAT_ARGB32) {
        // Opaque PNGs decode as RGB24; blits and pixel reads want one format.
        cairo_surface_t* argb = cairo_image_surface_create(
            CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(image),
            cairo_image_surface_get_height(image));
        cairo_t* cr = cairo_create(argb);
        cairo_set_source_surface(cr, image, 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        releaseSurface(surface);
        // The RGB24 original is released, and a failed copy comes back as null from wrap.
        surface = wrap(argb);
    }
    return surface;
}

void releaseSurface(Surface* surface) {
    if (!surface) return;
    cairo_surface_destroy(surface->image);
    delete surface;
}

int surfaceWidth(const Surface* surface) {
    return surface ? cairo_image_surface_get_width(surface->image) : 0;
}

int surfaceHeight(const Surface* surface) {
    return surface ? cairo_image_surface_get_height(surface->image) : 0;
}

PixelImage surfacePixels(Surface* surface) {
    PixelImage result;
    if (!surface) return result;
    // Flushing first makes pending drawing land in the memory read below.
    cairo_surface_flush(surface->image);
    result.pixels = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface->image));
    result.width = cairo_image_surface_get_width(surface->image);
    result.height = cairo_image_surface_get_height(surface->image);
    // Cairo's stride is in bytes; divided by 4 it counts pixels per row, matching the
    // multiplication by 4 in writePng.
    result.stride = cairo_image_surface_get_stride(surface->image) / 4;
    return result;
}

bool writePng(const PixelImage& image, const char* path) {
    if (!image.pixels || image.width <= 0 || image.height <= 0) return false;
    // Wraps the caller's pixels without copying, and the wrapper is destroyed before returning.
    cairo_surface_t* s = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(image.pixels)),
        CAIRO_FORMAT_ARGB32, image.width, image.height, image.stride * 4);
    bool ok = cairo_surface_write_to_png(s, path) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

Painter* createPainter(Surface* target) {
    if (!target) return nullptr;
    cairo_t* cr = cairo_create(target->image);
    // Grey antialiasing, no hinting and unhinted metrics keep glyph shapes and widths independent
    // of the machine's font settings.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);  // shapes are whole pixels
    return new Painter{cr};
}

void releasePainter(Painter* painter) {
    if (!painter) return;
    cairo_destroy(painter->cr);
    delete painter;
}

void setClip(Painter* painter, const CRect& clip) {
    if (!painter) return;
    // Resetting first makes the new clip replace the old one rather than narrow it. Negative sizes
    // become 0, which hides everything.
    cairo_reset_clip(painter->cr);
    cairo_rectangle(painter->cr, clip.left, clip.top, clip.width() > 0 ? clip.width() : 0,
                    clip.height() > 0 ? clip.height() : 0);
    cairo_clip(painter->cr);
}

void fillRect(Painter* painter, const CRect& rect, const CColor& color) {
    if (!painter || rect.isEmpty()) return;
    setColor(painter->cr, color);
    cairo_rectangle(painter->cr, rect.left, rect.top, rect.width(), rect.height());
    cairo_fill(painter->cr);
}

void frameRect(Painter* painter, const CRect& rect, const CColor& color) {
    if (!painter || rect.isEmpty()) return;
    // Four one-pixel strips: exact pixels whatever the rectangle's size.
    CRect r = rect;
    fillRect(painter, CRect(r.left, r.top, r.right, r.top + 1), color);
    if (r.height() > 1) fillRect(painter, CRect(r.left, r.bottom - 1, r.right, r.bottom), color);
    // Side strips run between top and bottom strips, so corners are filled once. At height 2 only
    // the top and bottom are drawn, and at width 1 only the left side.
    if (r.height() > 2) {
        fillRect(painter, CRect(r.left, r.top + 1, r.left + 1, r.bottom - 1), color);
        if (r.width() > 1)
            fillRect(painter, CRect(r.right - 1, r.top + 1, r.right, r.bottom - 1), color);
    }
}

void drawLine(Painter* painter, const CPoint& from, const CPoint& to, const CColor& color) {
    if (!painter) return;
    cairo_t* cr = painter->cr;
    setColor(cr, color);
    cairo_set_line_width(cr, 1.0);
    // The half-pixel offset centres the one-pixel stroke on pixel centres, so a horizontal line
    // covers exactly one row.
    cairo_move_to(cr, from.h + 0.5, from.v + 0.5);
    cairo_line_to(cr, to.h + 0.5, to.v + 0.5);
    cairo_stroke(cr);
}

void blit(Painter* painter, Surface* source, const CRect& dest, const CPoint& sourceOffset,
          double alpha) {
    if (!painter || !source || dest.isEmpty()) return;
    cairo_t* cr = painter->cr;
    // save and restore keep this clip and source from reaching later drawing.
    cairo_save(cr);
    cairo_rectangle(cr, dest.left, dest.top, dest.width(), dest.height());
    cairo_clip(cr);
    // Places the bitmap so its point sourceOffset lands at dest's top-left: dest.left 100 with
    // offset h 20 puts bitmap x 20 at 100.
    cairo_set_source_surface(cr, source->image, dest.left - sourceOffset.h,
                             dest.top - sourceOffset.v);
    if (alpha >= 1.0)
        cairo_paint(cr);
    else
        cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

void drawText(Painter* painter, const char* utf8, const CRect& rect, CHoriTxtAlign align,
              const CColor& color, const CFontDesc& font) {
    if (!painter || !utf8 || !*utf8 || rect.isEmpty()) return;
    cairo_t* cr = painter->cr;
    cairo_save(cr);
    cairo_rectangle(cr, rect.left, rect.top, rect.width(), rect.height());
    cairo_clip(cr);
    selectFont(cr, font);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    cairo_text_extents_t te;
    cairo_text_extents(cr, utf8, &te);
    double x = rect.left;
    // Alignment uses the advance width: a 40-pixel string centred in 100 pixels starts 30 in.
    if (align == kCenterText)
        x = rect.left + (rect.width() - te.x_advance) / 2.0;
    else if (align == kRightText)
        x = rect.right - te.x_advance;
    // Whole-pixel baseline and start: the same text looks the same wherever it is.
    double baseline = std::floor(rect.top + (rect.height() - (fe.ascent + fe.descent)) / 2.0 +
                                 fe.ascent + 0.5);
    setColor(cr, color);
    cairo_move_to(cr, std::floor(x + 0.5), baseline);
    cairo_show_text(cr, utf8);
    cairo_restore(cr);
}

// Uses the same font selection as drawText, and restore keeps that font from reaching later
// drawing. Null or empty text measures 0.
double textWidth(Painter* painter, const char* utf8, const CFontDesc& font) {
    if (!painter || !utf8 || !*utf8) return 0;
    cairo_t* cr = painter->cr;
    cairo_save(cr);
    selectFont(cr, font);
    cairo_text_extents_t te;
    cairo_text_extents(cr, utf8, &te);
    cairo_restore(cr);
    return te.x_advance;
}

}  // namespace drawing
