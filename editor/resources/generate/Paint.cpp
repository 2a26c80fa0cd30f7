/*
 * Turns the palette's 0..255 Rgba colours into Cairo sources and gradient stops, traces rounded
 * rectangles, and sets up a pinned font for measuring and drawing text. Text with spacing 0 is
 * measured and shown whole by Cairo; with any other spacing it goes one UTF-8 character at a time,
 * each placed at the previous character's advance plus the spacing. textWidth and drawText use
 * whatever font was last selected, so selectFont comes first.
 */
#include "Paint.h"

#include <cmath>
#include <cstring>

namespace paint {

// Only alpha is scaled: kRedGlow with alphaScale 0.18 gives alpha 255 / 255 * 0.18 = 0.18.
void setColor(cairo_t* cr, Rgba c, double alphaScale) {
    cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0 * alphaScale);
}

void addStop(cairo_pattern_t* p, double offset, Rgba c, double alphaScale) {
    cairo_pattern_add_color_stop_rgba(p, offset, c.r / 255.0, c.g / 255.0, c.b / 255.0,
                                      c.a / 255.0 * alphaScale);
}

void setLinear(cairo_t* cr, double x0, double y0, Rgba from, double x1, double y1, Rgba to) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    addStop(p, 0.0, from);
    addStop(p, 1.0, to);
    // Cairo keeps its own reference to a source pattern, so destroying it on the next line leaves
    // the source usable.
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
    // The radius is limited to half the shorter side so the corner arcs never overlap: w 16, h 10,
    // radius 8 gives r = 5.
    const double r = std::fmin(radius, std::fmin(w, h) / 2.0);
    // A new sub-path keeps the outline from being joined by a line to the current point; the four
    // arcs then run clockwise from the top-right corner.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void selectFont(cairo_t* cr, double size, bool bold, bool italic) {
    cairo_select_font_face(cr, "Liberation Sans",
                           italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

namespace {

double advance(cairo_t* cr, const char* text, size_t length) {
    // The zero-filled 8-byte buffer holds one character of at most 4 bytes and stays
    // NUL-terminated, so only that character is measured.
    char piece[8] = {};
    std::memcpy(piece, text, length);
    cairo_text_extents_t e;
    cairo_text_extents(cr, piece, &e);
    return e.x_advance;
}

// Bytes of the UTF-8 character that starts at `text`.
size_t characterLength(const char* text) {
    const unsigned char c = static_cast<unsigned char>(*text);
    // Reads only the lead byte: 0xC3 (as in "é") matches 110xxxxx and gives 2; any byte not
    // matching the 1-, 2- or 3-byte patterns counts as 4.
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) return 2;
    if ((c & 0xF0) == 0xE0) return 3;
    return 4;
}

}  // namespace

double textWidth(cairo_t* cr, const char* text, double spacing) {
    if (spacing == 0.0) {
        cairo_text_extents_t e;
        cairo_text_extents(cr, text, &e);
        return e.x_advance;
    }
    double width = 0.0;
    int count = 0;
    for (const char* p = text; *p; p += characterLength(p), ++count)
        width += advance(cr, p, characterLength(p));
    // No spacing after the last character.
    return count > 0 ? width + spacing * (count - 1) : 0.0;
}

void drawText(cairo_t* cr, const char* text, double x, double baseline, Align align,
              double spacing) {
    // The width includes the spacing, so centred and right-aligned text with spacing still lands
    // on the requested point.
    const double width = textWidth(cr, text, spacing);
    if (align == Align::kCenter) x -= width / 2.0;
    if (align == Align::kRight) x -= width;
    if (spacing == 0.0) {
        cairo_move_to(cr, x, baseline);
        cairo_show_text(cr, text);
        return;
    }
    for (const char* p = text; *p; p += characterLength(p)) {
        char piece[8] = {};
        std::memcpy(piece, p, characterLength(p));
        cairo_move_to(cr, x, baseline);
        cairo_show_text(cr, piece);
        x += advance(cr, p, characterLength(p)) + spacing;
    }
}

double sizeForCapHeight(cairo_t* cr, double capHeight, bool bold) {
    selectFont(cr, 100.0, bold);
    cairo_text_extents_t e;
    cairo_text_extents(cr, "H", &e);
    // y_bearing of "H" is negative, its height above the baseline. If "H" measures 72 px at size
    // 100, a cap height of 70 gives 97.2. The font is left at size 100, so callers select the
    // returned size afterwards.
    return 100.0 * capHeight / -e.y_bearing;
}

}  // namespace paint
