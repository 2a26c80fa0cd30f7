// The frame: resources, reference counts, drawing order, dirty regions and
// the pixels of a rendered frame.
#include <cstdio>
#include <fstream>
#include <iterator>

#include "toolkit/Resources.h"
#include "tests/toolkit/ToolkitFixture.h"

namespace toolkittest {
namespace {

// Looked up by name without an extension. Bytes 1 to 3 spell PNG from the PNG signature, and each
// resource must equal its file in the test folder byte for byte.
TEST(Resources, FoundByFileNameAsTheirPngBytes) {
    const EmbeddedResource* strip = findResource("Strip");
    ASSERT_NE(strip, nullptr);
    ASSERT_GT(strip->size, 8u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(strip->data) + 1, 3), "PNG");
    for (const char* name : {"Back", "Button", "Half", "MenuOff", "MenuOn", "Splash", "Strip"}) {
        std::ifstream file(std::string(PELQA_TOOLKIT_TEST_RESOURCES) + "/" + name + ".png",
                           std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const EmbeddedResource* resource = findResource(name);
        ASSERT_NE(resource, nullptr) << name;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(resource->data), resource->size), bytes)
            << name;
    }
    EXPECT_EQ(findResource("Nothing"), nullptr);
    EXPECT_EQ(findResource(nullptr), nullptr);

    CBitmap bitmap("Strip");
    EXPECT_TRUE(bitmap.isLoaded());
    // 4 wide by 12 high: three pictures of 4 by 4.
    EXPECT_EQ(bitmap.getWidth(), 4);
    EXPECT_EQ(bitmap.getHeight(), 12);
    CBitmap missing("Nothing");
    EXPECT_FALSE(missing.isLoaded());
    EXPECT_EQ(missing.getWidth(), 0);
}

// Counts live instances, so a leak or a double release shows.
struct CountedView : CView {
    // alive goes up in the constructor and down in the destructor, so after a release it shows
    // whether the view was freed once.
    explicit CountedView(const CRect& r) : CView(r) { ++alive; }
    ~CountedView() override { --alive; }
    static int alive;
};
int CountedView::alive = 0;

TEST_F(FrameFixture, FrameAdoptsViewsAndRemoveWithoutForgetHandsThemBack) {
    CBitmap* strip = new CBitmap("Strip");
    CountedView* a = new CountedView(CRect(0, 0, 4, 4));
    CountedView* b = new CountedView(CRect(0, 0, 4, 4));
    a->setBackground(strip);
    // The background takes its own reference, so the count goes from 1 to 2.
    EXPECT_EQ(strip->getNbReference(), 2);
    strip->forget();  // the view keeps it
    EXPECT_EQ(strip->getNbReference(), 1);

    EXPECT_TRUE(frame->addView(a));
    EXPECT_FALSE(frame->addView(a));  // once only
    frame->addView(b);
    // Adding takes over the creation reference without a new one, so the count stays 1.
    EXPECT_EQ(a->getNbReference(), 1);
    EXPECT_EQ(frame->getView(1), b);

    // false only detaches the view, so b stays alive until its owner forgets it.
    EXPECT_TRUE(frame->removeView(b, false));
    EXPECT_FALSE(b->isAttached());
    EXPECT_EQ(CountedView::alive, 2);
    frame->addView(b);  // shown again, as a tooltip is
    frame->removeView(b, false);
    b->forget();  // its owner releases it
    EXPECT_EQ(CountedView::alive, 1);

    frame->forget();
    frame = nullptr;
    // Releasing the frame frees a and, with it, a's strip.
    EXPECT_EQ(CountedView::alive, 0);
}

TEST_F(FrameFixture, LaterViewsDrawAboveAndOnlyChangedAreasAreRedrawn) {
    CBitmap* strip = new CBitmap("Strip");
    auto* low = new CAnimKnob(CRect(0, 0, 4, 4), nullptr, 0, 3, 4, strip);
    auto* high = new CAnimKnob(CRect(2, 2, 6, 6), nullptr, 1, 3, 4, strip);
    strip->forget();
    low->setValue(0.0f);   // red
    high->setValue(1.0f);  // blue
    frame->addView(low);
    frame->addView(high);
    EXPECT_EQ(pixel(1, 1), argb(255, 0, 0));
    EXPECT_EQ(pixel(3, 3), argb(0, 0, 255));

    // idle presents only when some area is dirty.
    int presents = window->presentCount();
    frame->idle();
    EXPECT_EQ(window->presentCount(), presents);  // nothing changed, nothing shown
    low->setValue(0.5f);
    frame->idle();
    EXPECT_EQ(window->presentCount(), presents + 1);
    // Only the low knob changed, yet the overlap at 3,3 still shows the high knob.
    EXPECT_EQ(window->pixel(1, 1), argb(0, 255, 0));
    EXPECT_EQ(window->pixel(3, 3), argb(0, 0, 255));  // still above

    // Removing with the default releases the view and brings back the grey background.
    frame->removeView(high);
    EXPECT_EQ(pixel(5, 5), argb(40, 40, 40));
}

TEST_F(FrameFixture, DisplayDrawsFillFrameAndTextAndBitmapsBlendWithAlpha) {
    auto* display = new CParamDisplay(CRect(4, 4, 60, 28));
    display->setBackColor(CColor{64, 64, 64, 255});
    display->setFrameColor(CColor{0, 0, 0, 255});
    display->setFontColor(CColor{255, 255, 255, 255});
    display->setStringConvert([](float value, char* text) {
        // With value 0.5, int(value × 100) gives 50 and the text reads 50%.
        std::snprintf(text, 32, "%d%%", int(value * 100));
    });
    display->setValue(0.5f);
    EXPECT_EQ(display->getDisplayText(), "50%");
    frame->addView(display);
    auto* clear = new CTextLabel(CRect(0, 32, 64, 48), "");
    clear->setBackColor(kTransparentCColor);
    clear->setFrameColor(kTransparentCColor);
    frame->addView(clear);
    frame->idle();

    EXPECT_EQ(window->pixel(4, 4), argb(0, 0, 0));      // frame corners
    EXPECT_EQ(window->pixel(59, 27), argb(0, 0, 0));
    EXPECT_EQ(window->pixel(5, 5), argb(64, 64, 64));   // fill
    EXPECT_EQ(window->pixel(58, 26), argb(64, 64, 64));
    EXPECT_EQ(window->pixel(3, 3), argb(40, 40, 40));   // outside
    EXPECT_EQ(window->pixel(30, 40), argb(40, 40, 40)); // invisible fill and frame
    // Centred white text: bright pixels in the middle, none near the edges.
    int middle = 0, edges = 0;
    for (int y = 5; y < 27; ++y)
        for (int x = 5; x < 59; ++x)
            if ((window->pixel(x, y) & 0xFF) > 200) ++(x > 20 && x < 44 ? middle : edges);
    EXPECT_GT(middle, 20);
    EXPECT_EQ(edges, 0);

    CBitmap* half = new CBitmap("Half");
    auto* overlay = new CView(CRect(40, 36, 42, 38));
    overlay->setBackground(half);
    half->forget();
    frame->addView(overlay);
    uint32_t blended = pixel(40, 36);
    // White at alpha 128 over grey 40: 128 + 40 * 127 / 255, about 148.
    EXPECT_NEAR(int(blended & 0xFF), 148, 1);
    EXPECT_EQ(blended >> 24, 0xFFu);
}

// The file name is relative, so the PNG lands in the working folder.
TEST_F(FrameFixture, RenderingIsRepeatableAndSavesAsPng) {
    auto* label = new CTextLabel(CRect(0, 0, 64, 16), "Voices 32");
    label->setFontColor(CColor{255, 0, 0, 255});
    label->setHoriAlign(kLeftText);
    frame->addView(label);
    frame->idle();

    // Kept in the test's working folder for a look at the toolkit's drawing.
    std::string path = "toolkit-frame.png";
    ASSERT_TRUE(window->savePng(path));
    std::ifstream file(path, std::ios::binary);
    char signature[4] = {};
    file.read(signature, 4);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");

    // The same frame drawn again gives the same pixels.
    std::vector<uint32_t> first;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x) first.push_back(window->pixel(x, y));
    // The whole frame is marked dirty, so everything is drawn again.
    frame->invalidRect(CRect(0, 0, 64, 48));
    frame->idle();
    size_t i = 0, red = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x, ++i) {
            EXPECT_EQ(window->pixel(x, y), first[i]);
            // Red above 200 marks the red label text.
            if (((window->pixel(x, y) >> 16) & 0xFF) > 200) ++red;
        }
    EXPECT_GT(red, 20u);
    // Setting the same text again draws nothing.
    int presents = window->presentCount();
    // Setting the same text marks nothing dirty, so idle presents nothing.
    label->setText("Voices 32");
    frame->idle();
    EXPECT_EQ(window->presentCount(), presents);
}

TEST_F(FrameFixture, ExposeShowsTheDrawnImageAndAGoneWindowIsLeftAlone) {
    frame->idle();
    EXPECT_EQ(window->pixel(63, 47), argb(40, 40, 40));
    // After the window goes, the frame reports itself closed and idle has nowhere to present.
    window->destroy();  // the host tore its window down first
    EXPECT_FALSE(frame->isOpen());
    frame->invalidRect(CRect(0, 0, 64, 48));
    frame->idle();  // nothing to show it in, and no crash
}

TEST(FrameWithoutWindow, DrawsIntoItsImageOnly) {
    Recorder recorder;
    // With no parent there is no window, yet idle still draws into the frame's image.
    CFrame* frame = new CFrame(CRect(0, 0, 8, 8), nullptr, &recorder);
    EXPECT_FALSE(frame->isOpen());
    frame->idle();
    PixelImage image = frame->getImage();
    ASSERT_NE(image.pixels, nullptr);
    // The first pixel reads 0,0,0, not the fixture's grey 40.
    EXPECT_EQ(image.pixels[0], argb(0, 0, 0));
    // No fixture owns this frame, so the test releases it.
    frame->forget();
}

}  // namespace
}  // namespace toolkittest
