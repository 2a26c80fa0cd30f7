// The film-strip knob: a dark ribbed skirt under a satin cap, a white
// pointer and a red value arc on a dark track. The light comes from the top
// left in every image; only the pointer, the ribs and the arc turn.
#include <cmath>

#include "Artwork.h"
#include "Layout.h"
#include "Paint.h"

using namespace paint;

namespace {

constexpr double kSweepDegrees = 300.0;  // seven o'clock to five o'clock
constexpr double kTrackRadius = 29.0;
constexpr double kSkirtRadius = 24.0;
constexpr double kCapRadius = 18.0;
constexpr int kRibs = 36;
// Direction the light comes from, in Cairo's angle (y grows downwards).
const double kLightAngle = -3.0 * M_PI / 4.0;

// Cairo angle of a knob position: 0 is seven o'clock, 1 is five o'clock.
double angleOf(double position) {
    const double clock = (-kSweepDegrees / 2.0 + kSweepDegrees * position) * M_PI / 180.0;
    return clock - M_PI / 2.0;
}

void drawTrack(cairo_t* cr, double position) {
    const double start = angleOf(0.0), end = angleOf(1.0), now = angleOf(position);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The groove, with its lower edge catching the light.
    cairo_set_line_width(cr, 3.6);
    setColor(cr, palette::kKnobTrack);
    cairo_arc(cr, 0, 0, kTrackRadius, start, end);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 0.8);
    setColor(cr, {255, 255, 255, 22});
    cairo_arc(cr, 0, 0, kTrackRadius + 1.9, M_PI * 0.05, M_PI * 0.95);
    cairo_stroke(cr);
    // The lit arc, with a soft glow around it; none at the very start.
    if (position <= 0.0) return;
    cairo_set_line_width(cr, 4.6);
    setColor(cr, palette::kRedGlow, 0.22);
    cairo_arc(cr, 0, 0, kTrackRadius, start, now);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 2.0);
    setColor(cr, palette::kRed);
    cairo_arc(cr, 0, 0, kTrackRadius, start, now);
    cairo_stroke(cr);
}

void drawShadow(cairo_t* cr) {
    cairo_pattern_t* p = cairo_pattern_create_radial(1.6, 2.4, kSkirtRadius - 3.0, 1.6, 2.4,
                                                     kSkirtRadius + 3.5);
    addStop(p, 0.0, {0, 0, 0, 170});
    addStop(p, 1.0, {0, 0, 0, 0});
    cairo_set_source(cr, p);
    cairo_arc(cr, 1.6, 2.4, kSkirtRadius + 3.5, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void drawSkirt(cairo_t* cr, double position) {
    const double r = kSkirtRadius;
    setLinear(cr, -r * 0.7, -r * 0.7, palette::kKnobSkirtLight, r * 0.7, r * 0.7,
              palette::kKnobSkirtDark);
    cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
    cairo_fill(cr);

    // Ribs turn with the knob; each catches as much light as its face turns
    // towards the top left.
    const double turn = angleOf(position);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    for (int i = 0; i < kRibs; ++i) {
        const double a = turn + 2.0 * M_PI * i / kRibs;
        const double lit = std::cos(a - kLightAngle);
        const double c = std::cos(a), s = std::sin(a);
        cairo_set_line_width(cr, 1.1);
        setColor(cr, {0, 0, 0, 255}, 0.45);
        cairo_move_to(cr, c * (kCapRadius + 1.5), s * (kCapRadius + 1.5));
        cairo_line_to(cr, c * (r - 0.6), s * (r - 0.6));
        cairo_stroke(cr);
        const double a2 = a + 0.045;
        cairo_set_line_width(cr, 0.8);
        setColor(cr, {255, 255, 255, 255}, 0.05 + 0.22 * std::fmax(0.0, lit));
        cairo_move_to(cr, std::cos(a2) * (kCapRadius + 1.5), std::sin(a2) * (kCapRadius + 1.5));
        cairo_line_to(cr, std::cos(a2) * (r - 0.6), std::sin(a2) * (r - 0.6));
        cairo_stroke(cr);
    }

    // Outline: lit at the top left, dark at the bottom right.
    cairo_pattern_t* rim = cairo_pattern_create_linear(-r, -r, r, r);
    addStop(rim, 0.0, {255, 255, 255, 90});
    addStop(rim, 0.5, {0, 0, 0, 90});
    addStop(rim, 1.0, {0, 0, 0, 200});
    cairo_set_source(cr, rim);
    cairo_set_line_width(cr, 1.0);
    cairo_arc(cr, 0, 0, r - 0.5, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_pattern_destroy(rim);
}

void drawCap(cairo_t* cr) {
    const double r = kCapRadius;
    // The cap's shadow on the ribs.
    cairo_pattern_t* shade = cairo_pattern_create_radial(0.8, 1.2, r - 1.0, 0.8, 1.2, r + 2.2);
    addStop(shade, 0.0, {0, 0, 0, 150});
    addStop(shade, 1.0, {0, 0, 0, 0});
    cairo_set_source(cr, shade);
    cairo_arc(cr, 0.8, 1.2, r + 2.2, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);

    setLinear(cr, -r * 0.75, -r * 0.75, palette::kKnobCapLight, r * 0.75, r * 0.75,
              palette::kKnobCapDark);
    cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
    cairo_fill(cr);

    // Satin sheen towards the light.
    cairo_pattern_t* sheen = cairo_pattern_create_radial(-6.0, -7.0, 0.0, -6.0, -7.0, r * 0.95);
    addStop(sheen, 0.0, {255, 255, 255, 46});
    addStop(sheen, 1.0, {255, 255, 255, 0});
    cairo_set_source(cr, sheen);
    cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(sheen);

    // Bevelled edge.
    cairo_pattern_t* rim = cairo_pattern_create_linear(-r, -r, r, r);
    addStop(rim, 0.0, {255, 255, 255, 120});
    addStop(rim, 0.55, {255, 255, 255, 10});
    addStop(rim, 1.0, {0, 0, 0, 160});
    cairo_set_source(cr, rim);
    cairo_set_line_width(cr, 1.2);
    cairo_arc(cr, 0, 0, r - 0.6, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_pattern_destroy(rim);
}

void drawPointer(cairo_t* cr, double position) {
    const double a = angleOf(position);
    const double c = std::cos(a), s = std::sin(a);
    const double inner = 6.0, outer = kSkirtRadius - 1.5;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Its shadow falls to the bottom right.
    cairo_set_line_width(cr, 3.4);
    setColor(cr, {0, 0, 0, 255}, 0.55);
    cairo_move_to(cr, c * inner + 0.5, s * inner + 0.8);
    cairo_line_to(cr, c * outer + 0.5, s * outer + 0.8);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 2.4);
    setColor(cr, palette::kPointer);
    cairo_move_to(cr, c * inner, s * inner);
    cairo_line_to(cr, c * outer, s * outer);
    cairo_stroke(cr);
}

}  // namespace

void drawKnob(cairo_t* cr, double position) {
    cairo_save(cr);
    cairo_new_path(cr);  // no line from wherever the last text ended
    cairo_translate(cr, layout::kKnobSize / 2.0, layout::kKnobSize / 2.0);
    drawTrack(cr, position);
    drawShadow(cr);
    drawSkirt(cr, position);
    drawCap(cr);
    drawPointer(cr, position);
    cairo_restore(cr);
}

cairo_surface_t* drawKnobStrip() {
    const int size = layout::kKnobSize;
    cairo_surface_t* strip =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size * layout::kKnobFrames);
    cairo_t* cr = cairo_create(strip);
    for (int i = 0; i < layout::kKnobFrames; ++i) {
        cairo_save(cr);
        cairo_rectangle(cr, 0, i * size, size, size);
        cairo_clip(cr);
        cairo_translate(cr, 0, i * size);
        drawKnob(cr, double(i) / (layout::kKnobFrames - 1));
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    return strip;
}
