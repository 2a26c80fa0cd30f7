// The splash screen: the product's name large, what it is, who makes it,
// and a knob of the same make, on the same chassis as the editor.
#include <cmath>

#include "Artwork.h"
#include "Layout.h"
#include "Paint.h"

using namespace paint;

namespace {

constexpr char kName[] = "PELQA";
constexpr char kDescription[] = "32-voice two-oscillator subtractive synthesizer";
constexpr char kMaker[] = "Tenvik Software";
constexpr char kVersion[] = "Version 1.0";
constexpr char kHint[] = "Click anywhere to close";

}  // namespace

cairo_surface_t* drawSplash() {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, layout::kWidth, layout::kHeight);
    cairo_t* cr = cairo_create(surface);
    drawChassis(cr);

    const double left = 84.0;
    // The name, with a shadow falling to the bottom right.
    const double nameBaseline = 178.0;
    selectFont(cr, sizeForCapHeight(cr, 70.0, true), true);
    setColor(cr, {0, 0, 0, 150});
    drawText(cr, kName, left + 3.0, nameBaseline + 3.0, Align::kLeft, 4.0);
    setLinear(cr, 0, nameBaseline - 70, palette::kLogo, 0, nameBaseline, palette::kLogoShade);
    drawText(cr, kName, left, nameBaseline, Align::kLeft, 4.0);

    // The red rule.
    const double ruleTop = 200.0, ruleRight = 520.0;
    setColor(cr, palette::kRedGlow, 0.18);
    cairo_rectangle(cr, left, ruleTop - 1, ruleRight - left, 5);
    cairo_fill(cr);
    setColor(cr, palette::kRed);
    cairo_rectangle(cr, left, ruleTop, ruleRight - left, 3);
    cairo_fill(cr);

    selectFont(cr, sizeForCapHeight(cr, 12.0, false), false);
    setColor(cr, palette::kTitle);
    drawText(cr, kDescription, left, 240.0, Align::kLeft, 0.2);

    selectFont(cr, sizeForCapHeight(cr, 11.0, true), true);
    setColor(cr, palette::kTitle);
    drawText(cr, kMaker, left, 318.0, Align::kLeft, 0.6);
    selectFont(cr, sizeForCapHeight(cr, 8.0, false), false);
    setColor(cr, palette::kSmallPrint);
    drawText(cr, kVersion, left, 338.0, Align::kLeft, 0.4);
    drawText(cr, kHint, layout::kWidth - left, layout::kHeight - 30.0, Align::kRight, 0.4);

    // A knob of the editor's make, three times its size, in a faint red
    // halo.
    cairo_pattern_t* halo = cairo_pattern_create_radial(660, 190, 60, 660, 190, 190);
    paint::addStop(halo, 0.0, palette::kRedGlow, 0.10);
    paint::addStop(halo, 1.0, palette::kRedGlow, 0.0);
    cairo_set_source(cr, halo);
    cairo_arc(cr, 660, 190, 190, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(halo);
    cairo_save(cr);
    const double scale = 3.0;
    cairo_translate(cr, 660.0 - 32.0 * scale, 190.0 - 32.0 * scale);
    cairo_scale(cr, scale, scale);
    drawKnob(cr, 0.72);
    cairo_restore(cr);

    cairo_destroy(cr);
    return surface;
}
