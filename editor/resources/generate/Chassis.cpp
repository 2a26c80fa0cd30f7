// The ground shared by the background and the splash screen: a dark grey
// panel between two lacquered dark-red cheeks, each held by two screws.
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "Artwork.h"
#include "Layout.h"
#include "Paint.h"

using namespace paint;
using layout::kCheekWidth;
using layout::kHeight;
using layout::kWidth;

namespace {

constexpr int kBrushStreaks = 3000;

void drawScrew(cairo_t* cr, double x, double y) {
    const double r = 4.5;
    // Countersink: a dark ring with its lower right edge lit.
    cairo_pattern_t* sink = cairo_pattern_create_linear(x - r, y - r, x + r, y + r);
    addStop(sink, 0.0, {0, 0, 0, 150});
    addStop(sink, 1.0, {255, 255, 255, 40});
    cairo_set_source(cr, sink);
    cairo_arc(cr, x, y, r + 1.2, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(sink);
    setLinear(cr, x - r, y - r, palette::kScrewLight, x + r, y + r, palette::kScrewDark);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    cairo_fill(cr);
    // Cross-head slot at an angle, lit on one side.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    for (double a : {M_PI / 5.0, M_PI / 5.0 + M_PI / 2.0}) {
        const double c = std::cos(a) * (r - 1.2), s = std::sin(a) * (r - 1.2);
        cairo_set_line_width(cr, 1.3);
        setColor(cr, palette::kScrewSlot);
        cairo_move_to(cr, x - c, y - s);
        cairo_line_to(cr, x + c, y + s);
        cairo_stroke(cr);
    }
}

void drawCheek(cairo_t* cr, double left, bool innerEdgeRight) {
    const double w = kCheekWidth;
    // Lacquer: lighter at the top, a sheen along the lit edge.
    setLinear(cr, 0, 0, palette::kCheekLight, 0, kHeight, palette::kCheekDark);
    cairo_rectangle(cr, left, 0, w, kHeight);
    cairo_fill(cr);
    cairo_pattern_t* sheen = cairo_pattern_create_linear(left, 0, left + w, 0);
    addStop(sheen, 0.0, {255, 255, 255, 44});
    addStop(sheen, 0.35, {255, 255, 255, 8});
    addStop(sheen, 1.0, {0, 0, 0, 70});
    cairo_set_source(cr, sheen);
    cairo_rectangle(cr, left, 0, w, kHeight);
    cairo_fill(cr);
    // Edges: the left one catches the light, the right one is in shade.
    setColor(cr, {255, 255, 255, 60});
    cairo_rectangle(cr, left, 0, 1, kHeight);
    cairo_fill(cr);
    setColor(cr, {0, 0, 0, 150});
    cairo_rectangle(cr, left + w - 1, 0, 1, kHeight);
    cairo_fill(cr);
    // The left cheek throws a shadow on the panel to its right.
    if (innerEdgeRight) {
        cairo_pattern_t* shadow = cairo_pattern_create_linear(left + w, 0, left + w + 8, 0);
        addStop(shadow, 0.0, {0, 0, 0, 110});
        addStop(shadow, 1.0, {0, 0, 0, 0});
        cairo_set_source(cr, shadow);
        cairo_rectangle(cr, left + w, 0, 8, kHeight);
        cairo_fill(cr);
        cairo_pattern_destroy(shadow);
    }
    cairo_pattern_destroy(sheen);
    drawScrew(cr, left + w / 2.0, 22);
    drawScrew(cr, left + w / 2.0, kHeight - 22);
}

// Fine horizontal brushing: faint streaks of random length. A fixed
// pseudo-random sequence keeps the images the same from run to run.
void drawBrushing(cairo_t* cr) {
    uint32_t state = 0x5EED1234u;
    auto next = [&state](double range) {
        state = state * 1664525u + 1013904223u;
        return range * double(state >> 8) / double(1u << 24);
    };
    for (int i = 0; i < kBrushStreaks; ++i) {
        const double y = std::floor(next(kHeight));
        const double x = next(kWidth) - 100.0;
        const double length = 40.0 + next(260.0);
        const bool light = next(1.0) < 0.5;
        setColor(cr, light ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 255}, 0.008 + next(0.014));
        cairo_rectangle(cr, x, y, length, 1);
        cairo_fill(cr);
    }
}

}  // namespace

void drawChassis(cairo_t* cr) {
    setLinear(cr, 0, 0, palette::kPanelTop, 0, kHeight, palette::kPanelBottom);
    cairo_paint(cr);
    drawBrushing(cr);
    // A faint pool of light towards the top left of the panel.
    cairo_pattern_t* pool = cairo_pattern_create_radial(220, 40, 0, 220, 40, 620);
    addStop(pool, 0.0, {255, 255, 255, 14});
    addStop(pool, 1.0, {255, 255, 255, 0});
    cairo_set_source(cr, pool);
    cairo_paint(cr);
    cairo_pattern_destroy(pool);
    // Top edge lit, bottom edge in shade.
    setColor(cr, {255, 255, 255, 30});
    cairo_rectangle(cr, 0, 0, kWidth, 1);
    cairo_fill(cr);
    setColor(cr, {0, 0, 0, 120});
    cairo_rectangle(cr, 0, kHeight - 1, kWidth, 1);
    cairo_fill(cr);

    drawCheek(cr, 0, true);
    drawCheek(cr, kWidth - kCheekWidth, false);
}
