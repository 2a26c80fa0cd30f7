// Small drawing helpers shared by the artwork pieces.
#pragma once

#include <cairo.h>

#include "Palette.h"

namespace paint {

void setColor(cairo_t* cr, Rgba c, double alphaScale = 1.0);
void addStop(cairo_pattern_t* p, double offset, Rgba c, double alphaScale = 1.0);

// A linear gradient from (x0, y0) in `from` to (x1, y1) in `to`, set as source.
void setLinear(cairo_t* cr, double x0, double y0, Rgba from, double x1, double y1, Rgba to);

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);

// Text in Liberation Sans with pinned font options (gray antialiasing, no
// hinting, no hinted metrics), so the pixels do not follow the machine's
// fontconfig defaults. `spacing` is added after every character.
enum class Align { kLeft, kCenter, kRight };
void selectFont(cairo_t* cr, double size, bool bold, bool italic = false);
double textWidth(cairo_t* cr, const char* text, double spacing = 0.0);
void drawText(cairo_t* cr, const char* text, double x, double baseline, Align align,
              double spacing = 0.0);

// A font size whose capital letters are `capHeight` pixels tall, so that
// the top and bottom edges of capitals fall on pixel boundaries.
double sizeForCapHeight(cairo_t* cr, double capHeight, bool bold);

}  // namespace paint
