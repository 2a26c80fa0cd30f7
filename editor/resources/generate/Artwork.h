// The pieces of the editor's artwork. Each function returns a new ARGB32
// image surface that the caller destroys.
#pragma once

#include <cairo.h>

// The dark grey panel between the red cheeks, with screws: the common
// ground of the background and the splash screen.
void drawChassis(cairo_t* cr);

// One knob image of 64 x 64 at the origin; position 0..1 turns the pointer
// from seven o'clock through twelve to five.
void drawKnob(cairo_t* cr, double position);

cairo_surface_t* drawBackground();
cairo_surface_t* drawSplash();
cairo_surface_t* drawKnobStrip();
// Two 16 x 16 images stacked: at rest above, pressed below.
cairo_surface_t* drawArrowButton(bool pointsLeft);
cairo_surface_t* drawMenuSign(bool active);

// The background with knobs, panel texts and buttons put where the editor
// puts them, for judging the whole by eye. With `showLayout`, every tooltip
// box and caption band is outlined as well.
struct ArtworkSet {
    cairo_surface_t* background;
    cairo_surface_t* knob;
    cairo_surface_t* prev;
    cairo_surface_t* next;
    cairo_surface_t* menuInactive;
};
cairo_surface_t* drawPreview(const ArtworkSet& art, bool showLayout);
// Knob images 0, 25, 50, 75 and 100 side by side, four times enlarged.
cairo_surface_t* drawKnobSheet(cairo_surface_t* knob);

// False (and says where on stderr) if anything is printed on a knob's square
// or in its tooltip box.
bool knobAreasAreClear(cairo_surface_t* background);
