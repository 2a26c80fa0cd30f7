// The default window, pixel for pixel against a reviewed image. Text may
// come out slightly differently with another font build, so a few pixels
// may differ a little. PELQA_UPDATE_GOLDEN=1 writes a new reference, to be
// looked at before it is committed; every run leaves its own rendering in
// the build folder (editor-default.png).
#include "tests/editor/EditorFixture.h"

#include <cairo.h>

#include <cstdlib>
#include <cstring>

namespace editortest {
namespace {

using EditorGolden = EditorFixture;

constexpr int kChannelTolerance = 40;     // per colour channel, 0..255
constexpr double kDifferingShare = 0.001; // of all pixels, beyond that tolerance

int channel(uint32_t pixel, int shift) { return int((pixel >> shift) & 0xFF); }

TEST_F(EditorGolden, DefaultWindowMatchesTheReference) {
    editor->idle();
    const std::string rendered = std::string(PELQA_EDITOR_OUTPUT_DIR) + "/editor-default.png";
    ASSERT_TRUE(window->savePng(rendered));

    const std::string golden = std::string(PELQA_EDITOR_GOLDEN_DIR) + "/editor-default.png";
    const char* update = std::getenv("PELQA_UPDATE_GOLDEN");
    if (update && std::strcmp(update, "1") == 0) {
        ASSERT_TRUE(window->savePng(golden));
        GTEST_SKIP() << "reference written: " << golden;
    }

    cairo_surface_t* reference = cairo_image_surface_create_from_png(golden.c_str());
    ASSERT_EQ(cairo_surface_status(reference), CAIRO_STATUS_SUCCESS)
        << "no reference at " << golden << " (PELQA_UPDATE_GOLDEN=1 makes one)";
    cairo_surface_flush(reference);
    ASSERT_EQ(cairo_image_surface_get_width(reference), 856);
    ASSERT_EQ(cairo_image_surface_get_height(reference), 440);
    const auto* data = cairo_image_surface_get_data(reference);
    const int stride = cairo_image_surface_get_stride(reference);
    int differing = 0, worst = 0;
    for (int y = 0; y < 440; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < 856; ++x) {
            const uint32_t want = row[x], got = window->pixel(x, y);
            int d = 0;
            for (int shift : {0, 8, 16, 24})
                d = std::max(d, std::abs(channel(want, shift) - channel(got, shift)));
            worst = std::max(worst, d);
            if (d > kChannelTolerance) ++differing;
        }
    }
    cairo_surface_destroy(reference);
    EXPECT_LE(differing, int(kDifferingShare * 856 * 440))
        << "worst channel difference " << worst << "; see " << rendered;
}

}  // namespace
}  // namespace editortest
