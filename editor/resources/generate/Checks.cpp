// Guards the one hard rule of the background: print never reaches a knob's
// square or its tooltip box, and captions keep to their 9 rows. The background is compared with the bare
// chassis there; any differing pixel is print (or a panel) in the way.
#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "Artwork.h"
#include "Layout.h"

namespace {

int differingPixels(cairo_surface_t* a, cairo_surface_t* b, const layout::Rect& r) {
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    const int stride = cairo_image_surface_get_stride(a);
    const unsigned char* pa = cairo_image_surface_get_data(a);
    const unsigned char* pb = cairo_image_surface_get_data(b);
    int count = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const size_t at = size_t(y) * stride + size_t(x) * 4;
            if (*reinterpret_cast<const uint32_t*>(pa + at) !=
                *reinterpret_cast<const uint32_t*>(pb + at))
                ++count;
        }
    return count;
}

}  // namespace

bool knobAreasAreClear(cairo_surface_t* background) {
    cairo_surface_t* bare =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, layout::kWidth, layout::kHeight);
    cairo_t* cr = cairo_create(bare);
    drawChassis(cr);
    cairo_destroy(cr);
    bool clear = true;
    for (const layout::KnobPlace& k : layout::kKnobs) {
        const layout::Rect knob{k.left, k.top, k.left + layout::kKnobSize,
                                k.top + layout::kKnobSize};
        // Captions keep to their 9 rows: the gap above the box stays clear too.
        const layout::Rect tooltip = layout::tooltipBox(k);
        const layout::Rect gap{tooltip.left, knob.bottom + layout::kCaptionRows, tooltip.right,
                               tooltip.top};
        for (const layout::Rect& r : {knob, gap, tooltip}) {
            const int n = differingPixels(background, bare, r);
            if (n > 0) {
                std::fprintf(stderr, "%s: %d printed pixels in %d,%d-%d,%d\n", k.caption, n,
                             r.left, r.top, r.right, r.bottom);
                clear = false;
            }
        }
    }
    cairo_surface_destroy(bare);
    return clear;
}
