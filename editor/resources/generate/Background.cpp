// The editor's background: logo and red rule, section titles, knob
// captions, and the display panel in its bezel with the maker's name.
// Nothing is printed in a knob's square or in its tooltip box.
#include <cstdio>

#include "Artwork.h"
#include "Layout.h"
#include "Paint.h"

using namespace paint;

namespace {

constexpr char kLogoText[] = "PELQA";
constexpr char kTagline[] = "32-VOICE SUBTRACTIVE SYNTHESIZER";
constexpr char kMaker[] = "Tenvik Software";
constexpr double kCaptionSpacing = 0.3;
// Neighbouring captions must stay apart by at least this much.
constexpr double kCaptionMinGap = 7.0;

void drawLogo(cairo_t* cr) {
    const layout::Rect& r = layout::kLogo;
    // As large as fits the logo rectangle (the splash screen's hot spot)
    // with a pixel to spare on either side, capitals at most 18 px tall.
    const double spacing = 0.8;
    double size = sizeForCapHeight(cr, 18.0, true);
    selectFont(cr, size, true);
    const double room = (r.right - r.left) - 3.0;
    const double natural = textWidth(cr, kLogoText, spacing);
    if (natural > room) {
        size *= room / natural;
        selectFont(cr, size, true);
    }
    // The tail of the Q stays inside the rectangle too.
    const double baseline = r.bottom - 5.0;
    const double x = r.left + 1.0;
    setColor(cr, {0, 0, 0, 140});
    drawText(cr, kLogoText, x + 1.0, baseline + 1.0, Align::kLeft, spacing);
    setLinear(cr, 0, baseline - 18, palette::kLogo, 0, baseline, palette::kLogoShade);
    drawText(cr, kLogoText, x, baseline, Align::kLeft, spacing);

    // The red rule under the logo, across the whole panel, with a glow.
    const double top = layout::kRuleTop;
    const double left = r.left, right = layout::kWidth - r.left;
    setColor(cr, palette::kRedGlow, 0.18);
    cairo_rectangle(cr, left, top - 1, right - left, 4);
    cairo_fill(cr);
    setColor(cr, palette::kRed);
    cairo_rectangle(cr, left, top, right - left, 2);
    cairo_fill(cr);
    setColor(cr, {0, 0, 0, 90});
    cairo_rectangle(cr, left, top + 3, right - left, 1);
    cairo_fill(cr);

    selectFont(cr, sizeForCapHeight(cr, 7.0, true), true);
    setColor(cr, palette::kSmallPrint);
    drawText(cr, kTagline, right, baseline, Align::kRight, 1.6);
}

void drawSectionTitle(cairo_t* cr, const layout::Section& s) {
    const double size = sizeForCapHeight(cr, 8.0, true);
    selectFont(cr, size, true);
    const double spacing = 1.8;
    const double baseline = s.knobTop - 7.0;
    const double centre = (s.left + s.right) / 2.0;
    const double width = textWidth(cr, s.title, spacing);
    setColor(cr, {0, 0, 0, 110});
    drawText(cr, s.title, centre + 0.7, baseline + 0.7, Align::kCenter, spacing);
    setColor(cr, palette::kTitle);
    drawText(cr, s.title, centre, baseline, Align::kCenter, spacing);

    // A hairline on each side of the title, turned down at the ends.
    const double y = baseline - 4.0;
    const double gap = 8.0;
    setColor(cr, palette::kTitleRule);
    cairo_rectangle(cr, s.left + 4, y, centre - width / 2 - gap - (s.left + 4), 1);
    cairo_rectangle(cr, centre + width / 2 + gap, y, s.right - 4 - (centre + width / 2 + gap), 1);
    cairo_rectangle(cr, s.left + 4, y, 1, 4);
    cairo_rectangle(cr, s.right - 5, y, 1, 4);
    cairo_fill(cr);
}

void drawCaption(cairo_t* cr, const layout::KnobPlace& k) {
    selectFont(cr, sizeForCapHeight(cr, 7.0, true), true);
    const double spacing = kCaptionSpacing;
    // Capitals fill rows 2 to 8 of the 9 rows under the knob; the round
    // letters' overshoot and the shadow stay inside the first and the ninth.
    const double baseline = k.top + layout::kKnobSize + 8.0;
    const double centre = k.left + layout::kKnobSize / 2.0;
    setColor(cr, {0, 0, 0, 120});
    drawText(cr, k.caption, centre + 0.5, baseline + 0.4, Align::kCenter, spacing);
    setColor(cr, palette::kCaption);
    drawText(cr, k.caption, centre, baseline, Align::kCenter, spacing);
}

// Says so when a caption comes too close to its neighbour in the row, as a
// longer caption or a larger font could make it.
void checkCaptionGaps(cairo_t* cr) {
    selectFont(cr, sizeForCapHeight(cr, 7.0, true), true);
    for (int i = 1; i < layout::kKnobCount; ++i) {
        const layout::KnobPlace& a = layout::kKnobs[i - 1];
        const layout::KnobPlace& b = layout::kKnobs[i];
        if (a.top != b.top) continue;
        const double gap = (b.left - a.left) - (textWidth(cr, a.caption, kCaptionSpacing) +
                                                textWidth(cr, b.caption, kCaptionSpacing)) / 2.0;
        if (gap < kCaptionMinGap)
            std::fprintf(stderr, "warning: captions %s and %s only %.1f px apart\n", a.caption,
                         b.caption, gap);
    }
}

// Engraved vertical line between the left and right halves of a row.
void drawDivider(cairo_t* cr, double x, double top, double bottom) {
    setColor(cr, palette::kGroove);
    cairo_rectangle(cr, x, top, 1, bottom - top);
    cairo_fill(cr);
    setColor(cr, palette::kGrooveLight);
    cairo_rectangle(cr, x + 1, top, 1, bottom - top);
    cairo_fill(cr);
}

void drawDisplay(cairo_t* cr) {
    const layout::Rect& d = layout::kDisplay;
    const double b = layout::kBezelWidth;
    const double x = d.left - b, y = d.top - b;
    const double w = d.right - d.left + 2 * b, h = d.bottom - d.top + 2 * b;

    // The bezel sits in a recess: lit at its lower right edge.
    cairo_pattern_t* lip = cairo_pattern_create_linear(x, y, x + w, y + h);
    addStop(lip, 0.0, {0, 0, 0, 120});
    addStop(lip, 1.0, {255, 255, 255, 45});
    cairo_set_source(cr, lip);
    roundedRect(cr, x - 1, y - 1, w + 2, h + 2, 6);
    cairo_fill(cr);
    cairo_pattern_destroy(lip);
    setLinear(cr, 0, y, palette::kBezelTop, 0, y + h, palette::kBezel);
    roundedRect(cr, x, y, w, h, 5);
    cairo_fill(cr);

    // The glass: dark red, lit a little at the top, shaded under the bezel.
    setLinear(cr, 0, d.top, palette::kDisplayTop, 0, d.bottom, palette::kDisplayBottom);
    cairo_rectangle(cr, d.left, d.top, d.right - d.left, d.bottom - d.top);
    cairo_fill(cr);
    cairo_pattern_t* inner = cairo_pattern_create_linear(0, d.top, 0, d.top + 4);
    addStop(inner, 0.0, {0, 0, 0, 150});
    addStop(inner, 1.0, {0, 0, 0, 0});
    cairo_set_source(cr, inner);
    cairo_rectangle(cr, d.left, d.top, d.right - d.left, 4);
    cairo_fill(cr);
    cairo_pattern_destroy(inner);
    cairo_pattern_t* side = cairo_pattern_create_linear(d.left, 0, d.left + 3, 0);
    addStop(side, 0.0, {0, 0, 0, 110});
    addStop(side, 1.0, {0, 0, 0, 0});
    cairo_set_source(cr, side);
    cairo_rectangle(cr, d.left, d.top, 3, d.bottom - d.top);
    cairo_fill(cr);
    cairo_pattern_destroy(side);

    // A hairline between the program line and the button line, clear of
    // the controls' rectangles above and below it.
    setColor(cr, palette::kDisplayLine);
    cairo_rectangle(cr, layout::kProgramNumber.left, 229, layout::kVoices.right -
                    layout::kProgramNumber.left, 1);
    cairo_fill(cr);

    selectFont(cr, sizeForCapHeight(cr, 8.0, false), false, true);
    setColor(cr, palette::kSmallPrint);
    drawText(cr, kMaker, (d.left + d.right) / 2.0, d.bottom + b + 15.0, Align::kCenter, 0.4);
}

}  // namespace

cairo_surface_t* drawBackground() {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, layout::kWidth, layout::kHeight);
    cairo_t* cr = cairo_create(surface);
    drawChassis(cr);
    drawLogo(cr);
    for (const layout::Section& s : layout::kSections) drawSectionTitle(cr, s);
    for (const layout::KnobPlace& k : layout::kKnobs) drawCaption(cr, k);
    checkCaptionGaps(cr);
    const double middle = layout::kWidth / 2.0 + 36.0;  // between x 424 and 504
    drawDivider(cr, middle, 62, 180);
    drawDivider(cr, middle, 302, 420);
    drawDisplay(cr);
    cairo_destroy(cr);
    return surface;
}
