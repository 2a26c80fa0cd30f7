// Plain stand-ins for the seven editor images, at their exact sizes, for
// test builds made before the real artwork is in editor/resources. They are
// written into the build folder only.
//
// Usage: placeholder_art FOLDER
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "editor/EditorLayout.h"

namespace {

// Used as a full turn (2 * kPi) for the knob disc and in radians for the pointer angle.
constexpr double kPi = 3.14159265358979323846;

// Destroys the surface whether or not the write worked, so a caller must not touch `surface` after
// this call. A failure is reported on stderr with the path and returned as false.
bool save(cairo_surface_t* surface, const std::string& path) {
    bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!ok) std::fprintf(stderr, "placeholder_art: cannot write %s\n", path.c_str());
    return ok;
}

// Centres the visible ink of `s` on x, with y as the baseline. Both half the ink width and the x
// bearing are taken off, so a string 40 wide with bearing 2 drawn at x 84 starts at 62. The caller
// sets the colour first.
void text(cairo_t* cr, double x, double y, double size, const char* s) {
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s, &e);
    cairo_move_to(cr, x - e.width / 2 - e.x_bearing, y);
    cairo_show_text(cr, s);
}

// Draws at the editor's exact size: a grey fill, a red rule under the title, a caption under each
// knob in kKnobPlaces, and a framed dark red box with a line of text below it.
bool background(const std::string& dir) {
    auto* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kEditorWidth, kEditorHeight);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.8, 0.1, 0.1);
    // The rule runs from 40 to 128, so its centre is at 84, where the title above it is centred.
    cairo_rectangle(cr, 40, 42, 88, 2);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
    text(cr, 84, 36, 20, "PELQA");
    for (const KnobPlace& p : kKnobPlaces) {
        cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
        // Centred under the knob: its left edge plus half its size, with the baseline 8 pixels
        // below its bottom edge.
        text(cr, p.left + kKnobSize / 2.0, p.top + kKnobSize + 8, 8, p.caption);
    }
    // The black rectangle and then a dark red one 4 pixels inside it on every side leave a 4-pixel
    // black frame.
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, 288, 200, 208, 56);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.3, 0.02, 0.02);
    cairo_rectangle(cr, 292, 204, 200, 48);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
    text(cr, 392, 270, 9, "Tenvik Software");
    cairo_destroy(cr);
    return save(s, dir + "/Background.png");
}

// Same size as the editor. Because y is the baseline, the title sits a little above the true
// centre.
bool splash(const std::string& dir) {
    auto* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kEditorWidth, kEditorHeight);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0.05, 0.05, 0.1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
    text(cr, kEditorWidth / 2.0, kEditorHeight / 2.0, 40, "PELQA");
    cairo_destroy(cr);
    return save(s, dir + "/Splashscreen.png");
}

// One strip of kKnobImages square frames stacked downward. Frame i is centred at y = i * kKnobSize
// + kKnobSize / 2 and holds a disc of radius 24 with a pointer running from 8 to 22 pixels out.
bool knob(const std::string& dir) {
    auto* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kKnobSize, kKnobSize * kKnobImages);
    cairo_t* cr = cairo_create(s);
    for (int i = 0; i < kKnobImages; ++i) {
        const double cx = kKnobSize / 2.0, cy = i * kKnobSize + kKnobSize / 2.0;
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        cairo_arc(cr, cx, cy, 24, 0, 2 * kPi);
        cairo_fill(cr);
        // From seven o'clock (image 0) clockwise to five o'clock (image 100).
        const double angle = (0.75 + 1.5 * i / (kKnobImages - 1)) * kPi;
        cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
        cairo_set_line_width(cr, 3);
        // Cairo's y axis points down, so angles grow clockwise. Frame 0 points at 0.75 * pi (down
        // and left), the middle frame at 1.5 * pi (straight up), and the last at 2.25 * pi, the
        // same direction as 0.25 * pi (down and right). The division needs at least two images.
        cairo_move_to(cr, cx + 8 * std::cos(angle), cy + 8 * std::sin(angle));
        cairo_line_to(cr, cx + 22 * std::cos(angle), cy + 22 * std::sin(angle));
        cairo_stroke(cr);
    }
    cairo_destroy(cr);
    return save(s, dir + "/Knob.png");
}

// A 16 by 32 strip of two 16-pixel frames: a dim red triangle on top and a bright one below. The
// triangle points right when `right` is set, left otherwise.
bool button(const std::string& dir, const char* name, bool right) {
    auto* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 32);
    cairo_t* cr = cairo_create(s);
    for (int i = 0; i < 2; ++i) {
        cairo_set_source_rgb(cr, i ? 1.0 : 0.5, 0.05, 0.05);
        // Offsets frame i by 16 pixels, so the same points are drawn once per frame.
        double y = i * 16;
        if (right) {
            cairo_move_to(cr, 4, y + 3);
            cairo_line_to(cr, 13, y + 8);
            cairo_line_to(cr, 4, y + 13);
        } else {
            cairo_move_to(cr, 12, y + 3);
            cairo_line_to(cr, 3, y + 8);
            cairo_line_to(cr, 12, y + 13);
        }
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    return save(s, dir + "/" + name + ".png");
}

// A 16 by 16 icon: an outlined square holding three bars 2 high and 3 apart. `red` sets how bright
// the red is.
bool menu(const std::string& dir, const char* name, double red) {
    auto* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 16);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, red, 0.05, 0.05);
    cairo_set_line_width(cr, 1);
    // The half-pixel origin makes the 1-wide stroke cover whole pixels rather than blurring across
    // two.
    cairo_rectangle(cr, 1.5, 1.5, 13, 13);
    cairo_stroke(cr);
    // All three bars go into one path, which the single fill below paints.
    for (int bar = 0; bar < 3; ++bar) cairo_rectangle(cr, 4, 4 + bar * 3, 8, 2);
    cairo_fill(cr);
    cairo_destroy(cr);
    return save(s, dir + "/" + name + ".png");
}

}  // namespace

// Exits with 2 on a wrong argument count and with 1 if any image fails. The && chain stops at the
// first failure, so the images after it are not written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: placeholder_art FOLDER\n");
        return 2;
    }
    // Each file path is this folder plus "/" and a name, so the folder must already exist or
    // cairo's write fails.
    const std::string dir = argv[1];
    bool ok = background(dir) && splash(dir) && knob(dir) && button(dir, "Prev", false) &&
              button(dir, "Next", true) && menu(dir, "MenuInactive", 0.5) &&
              menu(dir, "MenuActive", 1.0);
    return ok ? 0 : 1;
}
