// The display panel's small signs: the previous and next triangles (at rest
// above, pressed below) and the preset menu's three bars in a square.
#include "Artwork.h"
#include "Layout.h"
#include "Paint.h"

using namespace paint;

namespace {

// A pressed sign glows a little around its shape.
void fillWithGlow(cairo_t* cr, Rgba colour, bool glow) {
    if (glow) {
        setColor(cr, colour, 0.3);
        cairo_set_line_width(cr, 2.0);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    setColor(cr, colour);
    cairo_fill(cr);
}

void triangle(cairo_t* cr, double top, bool pointsLeft, Rgba colour, bool glow) {
    // The upright edge on a pixel boundary keeps it sharp.
    const double tip = pointsLeft ? 4.0 : 12.0, base = pointsLeft ? 12.0 : 4.0;
    cairo_move_to(cr, tip, top + 8.0);
    cairo_line_to(cr, base, top + 3.5);
    cairo_line_to(cr, base, top + 12.5);
    cairo_close_path(cr);
    fillWithGlow(cr, colour, glow);
}

}  // namespace

cairo_surface_t* drawArrowButton(bool pointsLeft) {
    const int s = layout::kButtonSize;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, s, 2 * s);
    cairo_t* cr = cairo_create(surface);
    triangle(cr, 0, pointsLeft, palette::kButtonRest, false);
    triangle(cr, s, pointsLeft, palette::kButtonPressed, true);
    cairo_destroy(cr);
    return surface;
}

cairo_surface_t* drawMenuSign(bool active) {
    const int s = layout::kButtonSize;
    const Rgba colour = active ? palette::kButtonPressed : palette::kButtonRest;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, s, s);
    cairo_t* cr = cairo_create(surface);
    if (active) {
        setColor(cr, colour, 0.25);
        paint::roundedRect(cr, 0.5, 0.5, 15, 15, 2.5);
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
    }
    // Square outline on whole pixels, then three bars.
    setColor(cr, colour);
    cairo_set_line_width(cr, 1.0);
    paint::roundedRect(cr, 1.5, 1.5, 13, 13, 2);
    cairo_stroke(cr);
    for (int bar = 0; bar < 3; ++bar) cairo_rectangle(cr, 4, 4 + 3 * bar, 8, 2);
    cairo_fill(cr);
    cairo_destroy(cr);
    return surface;
}
