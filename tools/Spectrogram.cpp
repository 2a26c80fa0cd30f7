/*
 * Draws the recording from chord start to phrase end as a cairo RGB image. Each of the 1200 plot
 * columns takes a 4096-sample Hann frame centred on its moment in time, with silence outside the
 * phrase. The frame's power spectrum is spread over 400 log-spaced rows and coloured by level.
 * Pixels go straight into the surface memory between flush and mark_dirty; cairo then draws the
 * title, figures, frequency scale, part markers and length over them. The PNG is written beside
 * the path with ".part" added and renamed into place only once written.
 */
#include "tools/Spectrogram.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <cairo.h>

#include "tools/Spectrum.h"

namespace soundcheck {
namespace {

constexpr int kPlotWidth = 1200;
constexpr int kPlotHeight = 400;
constexpr int kLeft = 56, kTop = 44, kBottom = 22, kRight = 12;
constexpr double kLowHz = 20.0, kHighHz = 20000.0;
constexpr double kFloorDb = -100.0;  // black; 0 dBFS and above is white
constexpr size_t kFrame = 4096;

// Black through blue, red and yellow to white.
void colour(double db, unsigned char rgb[3]) {
    static const double stops[][4] = {{0.00, 0, 0, 0},      {0.25, 0.10, 0.05, 0.45},
                                      {0.50, 0.70, 0.10, 0.40}, {0.75, 0.98, 0.55, 0.05},
                                      {1.00, 1, 1, 0.85}};
    // Maps -100..0 dB onto 0..1; for example, -50 dB gives t = 0.5.
    double t = std::clamp((db - kFloorDb) / -kFloorDb, 0.0, 1.0);
    size_t i = 0;
    while (i + 2 < std::size(stops) && t > stops[i + 1][0]) ++i;
    // The loop stops at the first stop at or above t, keeping i + 1 within the table. At t = 0.5,
    // i ends at 1 and u = (0.5 - 0.25) / 0.25 = 1, which is exactly the third stop's colour.
    const double u = (t - stops[i][0]) / (stops[i + 1][0] - stops[i][0]);
    for (int c = 0; c < 3; ++c)
        rgb[c] = (unsigned char)std::lround(255.0 * (stops[i][c + 1] +
                                                      u * (stops[i + 1][c + 1] - stops[i][c + 1])));
}

double rowHz(double y) {  // y = 0 at the top of the plot
    // Inverse log mapping: y = 0 gives 20 kHz, y = 400 gives 20 Hz and y = 200 gives about 632 Hz.
    return kLowHz * std::pow(kHighHz / kLowHz, 1.0 - y / kPlotHeight);
}

}  // namespace

bool writeSpectrogram(const std::string& path, const Recording& r, const std::string& title,
                      const std::string& figures) {
    // end is at least begin + 1, so hop is never zero when x positions are divided by it below.
    const int64_t begin = r.chordStart, end = std::max(r.phraseEnd, begin + 1);
    const double hop = double(end - begin) / kPlotWidth;
    const int width = kLeft + kPlotWidth + kRight, height = kTop + kPlotHeight + kBottom;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // Flushes before the pixel loop writes the surface memory directly.
    cairo_surface_flush(surface);

    // The plot, column by column; each row shows the strongest bin it covers,
    // so thin partials stay visible where rows are wider than bins.
    Spectrum spectrum(kFrame, kFrame, Spectrum::Window::Hann);
    const double bin = spectrum.binHz(kSampleRate);
    std::vector<float> frame(kFrame);
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int x = 0; x < kPlotWidth; ++x) {
        const int64_t centre = begin + int64_t(hop * (x + 0.5));
        for (size_t i = 0; i < kFrame; ++i) {
            const int64_t s = centre - int64_t(kFrame / 2) + int64_t(i);
            frame[i] = s >= begin && s < end ? r.samples[size_t(s)] : 0.0f;
        }
        const std::vector<double>& p = spectrum.power(frame.data(), kFrame);
        for (int y = 0; y < kPlotHeight; ++y) {
            // Row y covers rowHz(y + 1) to rowHz(y), rounded to bins of about 10.8 Hz (44100 /
            // 4096). In the bottom rows several rows share one bin, so hi is raised to lo. It is
            // also capped at the last of the 2049 bins.
            size_t lo = size_t(rowHz(y + 1) / bin + 0.5), hi = size_t(rowHz(y) / bin + 0.5);
            hi = std::min(std::max(hi, lo), p.size() - 1);
            double strongest = 0;
            for (size_t k = lo; k <= hi; ++k) strongest = std::max(strongest, p[k]);
            unsigned char rgb[3];
            // Power 1, a full-scale sine, is 0 dB and white; zero power goes straight to the
            // floor.
            colour(strongest > 0 ? 10.0 * std::log10(strongest) : kFloorDb, rgb);
            // In RGB24 each pixel is a 32-bit word with red, green and blue in the low three bytes
            // and the top byte unused.
            auto* px = reinterpret_cast<uint32_t*>(pixels + (kTop + y) * stride) + kLeft + x;
            *px = (uint32_t(rgb[0]) << 16) | (uint32_t(rgb[1]) << 8) | rgb[2];
        }
    }
    // Tells cairo the pixels changed behind its back before it draws text over them.
    cairo_surface_mark_dirty(surface);

    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 15);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, kLeft, 18);
    cairo_show_text(cr, title.c_str());
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12);
    cairo_move_to(cr, kLeft, 36);
    cairo_show_text(cr, figures.c_str());

    // Frequency scale, with faint lines across the plot.
    cairo_set_font_size(cr, 10);
    for (double hz : {30.0, 50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0}) {
        // Same log mapping as rowHz, solved for y.
        const double y = kTop + kPlotHeight * (1.0 - std::log(hz / kLowHz) / std::log(kHighHz / kLowHz));
        char text[16];
        std::snprintf(text, sizeof text, hz >= 1000 ? "%.0fk" : "%.0f", hz >= 1000 ? hz / 1000 : hz);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_move_to(cr, 6, y + 3);
        cairo_show_text(cr, text);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
        cairo_set_line_width(cr, 1);
        // Half-pixel offsets put 1-pixel lines on pixel centres so they stay one pixel wide.
        cairo_move_to(cr, kLeft, std::floor(y) + 0.5);
        cairo_line_to(cr, kLeft + kPlotWidth, std::floor(y) + 0.5);
        cairo_stroke(cr);
    }
    // Where each part starts, and a time scale in seconds.
    const struct {
        int64_t at;
        const char* name;
    } parts[] = {{r.chordStart, "chord"}, {r.staccatoStart, "staccato 72-79"}, {r.bassStart, "bass 36-43"}};
    for (const auto& part : parts) {
        const double x = kLeft + double(part.at - begin) / hop;
        cairo_set_source_rgb(cr, 0.3, 1, 0.3);
        cairo_move_to(cr, std::floor(x) + 0.5, kTop);
        cairo_line_to(cr, std::floor(x) + 0.5, kTop + kPlotHeight);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_move_to(cr, x + 3, kTop + kPlotHeight + 15);
        cairo_show_text(cr, part.name);
    }
    const double seconds = double(end - begin) / kSampleRate;
    char length[32];
    std::snprintf(length, sizeof length, "%.1f s", seconds);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, length, &extents);
    // Right-aligns the length with the plot's right edge.
    cairo_move_to(cr, kLeft + kPlotWidth - extents.width, kTop + kPlotHeight + 15);
    cairo_show_text(cr, length);

    cairo_destroy(cr);
    const std::string temporary = path + ".part";
    bool ok = cairo_surface_write_to_png(surface, temporary.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    // The rename happens only after the PNG is complete; on any failure the .part file is removed.
    if (ok) ok = std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(temporary.c_str());
    return ok;
}

}  // namespace soundcheck
