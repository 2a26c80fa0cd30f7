// The whole editor as it will look: background, knobs at their places,
// panel texts in the editor's red Arial 12, and the panel's signs.
#include <initializer_list>

#include "Artwork.h"
#include "Layout.h"
#include "Paint.h"

using namespace paint;

namespace {

// Copies a w by h window starting at row srcY of a vertical strip to (x, y): offsetting the source
// by -srcY puts that row at y, and the clip keeps neighbouring frames out. Knob frame 50 is srcY
// 50 * 64 = 3200.
void blit(cairo_t* cr, cairo_surface_t* image, double x, double y, double srcY, double w,
          double h) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_set_source_surface(cr, image, x, y - srcY);
    cairo_paint(cr);
    cairo_restore(cr);
}

void label(cairo_t* cr, const layout::Rect& r, const char* text) {
    selectFont(cr, 12.0, false);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    // Centres the font's ascent plus descent in the rectangle's height and puts the baseline one
    // ascent below that top.
    const double baseline = r.top + ((r.bottom - r.top) - (fe.ascent + fe.descent)) / 2.0 + fe.ascent;
    cairo_set_source_rgb(cr, 1.0, 0.0, 0.0);
    drawText(cr, text, r.left, baseline, Align::kLeft);
}

void outline(cairo_t* cr, const layout::Rect& r, double red, double green, double blue) {
    cairo_set_source_rgba(cr, red, green, blue, 0.8);
    cairo_set_line_width(cr, 1.0);
    // Insetting by half a pixel makes the 1 px line cover exactly the rectangle's outermost
    // pixels, inside it.
    cairo_rectangle(cr, r.left + 0.5, r.top + 0.5, r.right - r.left - 1, r.bottom - r.top - 1);
    cairo_stroke(cr);
}

}  // namespace

// The caller owns and destroys the returned surface. Knobs are drawn over the background first,
// then the panel texts and signs, then either layout outlines or one sample tooltip.
cairo_surface_t* drawPreview(const ArtworkSet& art, bool showLayout) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, layout::kWidth, layout::kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_surface(cr, art.background, 0, 0);
    cairo_paint(cr);

    const int s = layout::kKnobSize;
    const int frames[] = {0, 50, 100, 25, 75};
    int i = 0;
    for (const layout::KnobPlace& k : layout::kKnobs) {
        // Cycling through five positions gives neighbouring knobs different pointers; knob 5
        // (CUTOFF) starts the cycle again at frame 0.
        const int frame = frames[i++ % 5];
        blit(cr, art.knob, k.left, k.top, frame * s, s, s);
    }
    label(cr, layout::kProgramNumber, "01");
    label(cr, layout::kProgramName, "Init Program");
    label(cr, layout::kVoices, "Voices 00");
    // Menu and Prev use their first 16 rows, Next its second 16 rows.
    blit(cr, art.menuInactive, layout::kMenu.left, layout::kMenu.top, 0, 16, 16);
    blit(cr, art.prev, layout::kPrev.left, layout::kPrev.top, 0, 16, 16);
    blit(cr, art.next, layout::kNext.left, layout::kNext.top, 16, 16, 16);  // pressed

    if (showLayout) {
        for (const layout::KnobPlace& k : layout::kKnobs) {
            // Blue marks the knob square, yellow the caption band under it, green the tooltip box.
            outline(cr, {k.left, k.top, k.left + s, k.top + s}, 0.2, 0.6, 1.0);
            outline(cr, {k.left, k.top + s, k.left + s, k.top + s + layout::kCaptionRows}, 1.0,
                    1.0, 0.2);
            outline(cr, layout::tooltipBox(k), 0.2, 1.0, 0.4);
        }
        for (const layout::Rect& r : {layout::kLogo, layout::kProgramNumber, layout::kProgramName,
                                      layout::kMenu, layout::kPrev, layout::kNext, layout::kVoices})
            outline(cr, r, 1.0, 0.4, 1.0);
    } else {
        // One tooltip box shown the way the editor draws it.
        const layout::Rect t = layout::tooltipBox(layout::kKnobs[5]);
        // For CUTOFF at (512, 80) the box is 504..584 by 156..180, filled grey with a black edge;
        // its text is centred at x 544 on baseline 172.
        cairo_set_source_rgb(cr, 64 / 255.0, 64 / 255.0, 64 / 255.0);
        cairo_rectangle(cr, t.left, t.top, t.right - t.left, t.bottom - t.top);
        cairo_fill(cr);
        outline(cr, t, 0, 0, 0);
        selectFont(cr, 12.0, false);
        cairo_set_source_rgb(cr, 1, 1, 1);
        drawText(cr, "18.2 kHz", (t.left + t.right) / 2.0, t.top + 16.0, Align::kCenter);
    }
    cairo_destroy(cr);
    return surface;
}

// Lays out knob frames 0, 25, 50, 75 and 100 side by side at four times size, giving a 1280 by 256
// surface the caller destroys.
cairo_surface_t* drawKnobSheet(cairo_surface_t* knob) {
    const int s = layout::kKnobSize, zoom = 4;
    const int frames[] = {0, 25, 50, 75, 100};
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 5 * s * zoom, s * zoom);
    cairo_t* cr = cairo_create(surface);
    // The gradient is painted before scaling, so it spans the full 256 device rows.
    setLinear(cr, 0, 0, palette::kPanelTop, 0, s * zoom, palette::kPanelBottom);
    cairo_paint(cr);
    cairo_scale(cr, zoom, zoom);
    for (int i = 0; i < 5; ++i) {
        cairo_save(cr);
        cairo_rectangle(cr, i * s, 0, s, s);
        cairo_clip(cr);
        // Frame 75 of the third slot: x = 3 * 64 and source offset -75 * 64 = -4800, in unscaled
        // units.
        cairo_set_source_surface(cr, knob, i * s, -frames[i] * s);
        // Nearest filtering keeps each enlarged pixel a hard 4 by 4 square instead of blurring it.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    return surface;
}
