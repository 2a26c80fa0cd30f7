// The same toolkit pictures drawn by each platform's drawing back end, so
// the Windows stage can hold the GDI+ pictures against the Cairo ones.
// Built for both targets from this one source, with the editor's artwork.
//
//   pelqa_toolkit_picture OUT          draws the frame and the open menu
//                                      into OUT.raw (and OUT-*.png to look at)
//   pelqa_toolkit_picture --compare A B  compares two such files
//
// Geometry must be exact. Outside text, every channel of every pixel may
// differ by kShapeTolerance (rounding of blends); inside the boxes where
// text is drawn, the two fonts' rasterisers differ, so only the amount of
// ink and the share of strongly differing pixels are held to a bound.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "toolkit/CDrawContext.h"
#include "toolkit/Toolkit.h"
#include "toolkit/draw/Backend.h"
#include "toolkit/platform/OffscreenWindow.h"

namespace {

using namespace offscreen;

// Largest difference allowed in any channel of a pixel outside the text boxes.
constexpr int kShapeTolerance = 2;
// Example: ink sums of 1000 and 800 differ by 200 / 1000 = 0.2, within the bound.
constexpr double kInkTolerance = 0.25;     // relative difference of the ink in a text box
// In a 120 by 16 label box of 1920 pixels, at most 288 pixels may differ strongly.
constexpr double kStrongShareLimit = 0.15; // share of a text box's pixels that differ by > 96

// One captured picture: width * height pixels row by row, and the rectangles where text was drawn,
// in the picture's coordinates.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    std::vector<CRect> textBoxes;
};

// The pictures need controls with a listener, but no value they report is used.
struct NullListener : CControlListener {
    void valueChanged(CControl*) override {}
};

// Makes a framed label and records its rectangle as a text box, so the comparison treats it by the
// text rules.
CParamDisplay* display(const CRect& r, const char* text, CHoriTxtAlign align, CColor back,
                       CColor fore, std::vector<CRect>& boxes) {
    auto* label = new CTextLabel(r, text);
    label->setHoriAlign(align);
    label->setBackColor(back);
    label->setFrameColor(CColor{20, 20, 20, 255});
    label->setFontColor(fore);
    boxes.push_back(r);
    return label;
}

// Reads the window pixel by pixel, row by row, into a picture of the window's size.
Picture capture(OffscreenWindow* window) {
    Picture p;
    p.width = window->width();
    p.height = window->height();
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) p.pixels.push_back(window->pixel(x, y));
    return p;
}

// The frame: background, knobs at several pictures, labels in the three
// alignments, an open name box with a selection, a faded picture, and the
// preset menu's pop-up of 104 entries in four columns.
std::vector<Picture> draw() {
    // Installed before the frame is made, so the frame's window comes from this factory and can be
    // read back.
    OffscreenFactory factory;
    setWindowFactory(&factory);
    NullListener listener;
    std::vector<Picture> pictures;
    // The frame is 856 by 440; the splash blend below and the pixel arithmetic assume that size.
    auto* frame = new CFrame(CRect(0, 0, 856, 440), reinterpret_cast<void*>(1), nullptr);
    // The window just made for the frame, the one every picture is taken from.
    OffscreenWindow* window = factory.lastChild;
    std::vector<CRect> boxes;
    {
        CBitmap* back = new CBitmap("Background");
        frame->setBackground(back);
        back->forget();
        CBitmap* strip = new CBitmap("Knob");
        // Both ends of the range and values between, so the knob shows several of its pictures.
        const float values[] = {0.0f, 0.13f, 0.5f, 0.77f, 1.0f};
        for (int i = 0; i < 5; ++i) {
            auto* knob = new CAnimKnob(CRect(20 + 80 * i, 40, 84 + 80 * i, 104), &listener, i,
                                       101, 64, strip);
            knob->setValue(values[i]);
            frame->addView(knob);
        }
        strip->forget();
        frame->addView(display(CRect(20, 120, 140, 136), "Cutoff 1234 Hz", kLeftText,
                               CColor{230, 230, 230, 255}, CColor{0, 0, 0, 255}, boxes));
        frame->addView(display(CRect(150, 120, 270, 136), "Résonance 0.5", kCenterText,
                               CColor{40, 40, 60, 255}, CColor{255, 255, 255, 255}, boxes));
        frame->addView(display(CRect(280, 120, 400, 136), "-12.0 dB", kRightText,
                               CColor{0, 0, 0, 0}, CColor{255, 200, 0, 255}, boxes));
        // Name box starting with "Warm Pad 2"; its rectangle is added to the text boxes by hand.
        auto* name = new CTextEdit(CRect(20, 150, 220, 166), &listener, 99, "Warm Pad 2");
        name->setBackColor(CColor{255, 255, 255, 255});
        name->setFontColor(CColor{0, 0, 0, 255});
        frame->addView(name);
        boxes.push_back(CRect(20, 150, 220, 166));
        for (const char* name : {"Prev", "Next", "MenuInactive"}) {
            CBitmap* b = new CBitmap(name);
            // Static, so each of the three pictures sits 24 pixels right of the last, from 440.
            static int x = 440;
            auto* v = new CView(CRect(x, 40, x + b->getWidth(), 40 + b->getHeight()));
            v->setBackground(b);
            b->forget();
            frame->addView(v);
            x += 24;
        }
        // Drawn once before the clicks, so the box exists on screen when it is opened.
        frame->idle();
        // A click inside the name box opens it with all text selected; Home and two Shift+Right
        // then select the first two characters.
        window->send(mouseDown(30, 158));  // opens the box, all selected
        window->send(mouseUp(30, 158));
        window->send(key(kKeyHome));
        window->send(key(kKeyRight, kModShift));
        window->send(key(kKeyRight, kModShift));
        frame->idle();

        // The splash picture faded to a third over the lower right part.
        CBitmap* splash = new CBitmap("Splashscreen");
        frame->idle();
        // The frame's pixels are taken first; the faded splash is blended over this copy, not over
        // the window.
        Picture p = capture(window);
        drawing::Surface* layer = drawing::createSurface(856, 440);
        {
            // The context is scoped so it is gone before the layer's pixels are read.
            CDrawContext context(layer);
            // Opacity 85 of 255 is the third the comment above speaks of.
            splash->drawAlphaBlend(&context, CRect(428, 220, 856, 440), CPoint(428, 220), 85);
        }
        // Blend the faded layer over the frame's pixels like a source-over.
        PixelImage faded = drawing::surfacePixels(layer);
        for (int y = 0; y < 440; ++y)
            for (int x = 0; x < 856; ++x) {
                // The layer is read with its own stride, the copy with the frame's width of 856.
                uint32_t s = faded.pixels[size_t(y) * size_t(faded.stride) + size_t(x)];
                uint32_t& d = p.pixels[size_t(y) * 856 + size_t(x)];
                // The layer is premultiplied, so each channel, alpha too, is source plus
                // destination times (255 - a) / 255, clamped at 255; with a = 85 a destination of
                // 255 keeps 170, and a source of 85 brings it to 255.
                uint32_t a = s >> 24, out = 0;
                for (int c = 0; c < 32; c += 8) {
                    uint32_t v = ((s >> c) & 0xff) + ((d >> c) & 0xff) * (255 - a) / 255;
                    out |= (v > 255 ? 255 : v) << c;
                }
                d = out;
            }
        drawing::releaseSurface(layer);
        splash->forget();
        p.textBoxes = boxes;
        // The frame picture is the first entry, which the pop-up script below counts on.
        pictures.push_back(p);
    }

    // The preset menu, taken while it is open.
    auto* menu = new COptionMenu(CRect(600, 10, 616, 26), &listener, 7);
    // 104 entries at 26 per column give the four columns the frame comment names.
    menu->setNbItemsPerColumn(26);
    for (int i = 0; i < 104; ++i) {
        char entry[32];
        // Numbered from 1, every third one "Lead", so neighbouring entries differ in text.
        std::snprintf(entry, sizeof entry, "%d Preset %s", i + 1, i % 3 ? "Bass" : "Lead");
        menu->addEntry(entry);
    }
    frame->addView(menu);
    frame->idle();
    // Runs at each wait of the pop-up; only the first, while one picture exists, takes a picture,
    // and every wait ends with Escape so nothing is chosen.
    factory.popupScript = [&](OffscreenWindow& popup) {
        if (pictures.size() == 1) {
            // The pointer over entry 30, in the second column, so the hover look is drawn in the
            // capture.
            popup.send(mouseMove(menu->getEntryRect(30).left + 3, menu->getEntryRect(30).top + 3));
            Picture p = capture(&popup);
            for (int i = 0; i < menu->getNbEntries(); ++i) {
                CRect r = menu->getEntryRect(i);
                // Every entry is a text box, so the whole menu text is held only to the text
                // bounds.
                p.textBoxes.push_back(r);
            }
            pictures.push_back(p);
        }
        popup.send(key(kKeyEscape));
    };
    // The press and release inside the menu's rectangle open the pop-up, which runs the script
    // before send returns.
    window->send(mouseDown(605, 15));
    window->send(mouseUp(605, 15));
    // The frame is released and the factory cleared before the pictures are returned.
    frame->forget();
    setWindowFactory(nullptr);
    return pictures;
}

// Per picture: width, height and box count as three int32, four int32 per box, then width * height
// 32-bit pixels, all in native byte order; the result is the stream's state after the last write.
bool writeRaw(const std::vector<Picture>& pictures, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    for (const Picture& p : pictures) {
        int32_t header[3] = {p.width, p.height, int32_t(p.textBoxes.size())};
        out.write(reinterpret_cast<const char*>(header), sizeof header);
        for (const CRect& r : p.textBoxes) {
            int32_t box[4] = {r.left, r.top, r.right, r.bottom};
            out.write(reinterpret_cast<const char*>(box), sizeof box);
        }
        out.write(reinterpret_cast<const char*>(p.pixels.data()),
                  std::streamsize(p.pixels.size() * 4));
    }
    return bool(out);
}

// Reads pictures in writeRaw's layout until the data ends; a header outside 1..4096 for the sizes
// or 0..4096 for the box count, or a short pixel read, stops the reading and keeps only the
// pictures read before it.
std::vector<Picture> readRaw(const std::string& path) {
    std::vector<Picture> pictures;
    std::ifstream in(path, std::ios::binary);
    int32_t header[3];
    while (in.read(reinterpret_cast<char*>(header), sizeof header)) {
        Picture p;
        p.width = header[0];
        p.height = header[1];
        if (p.width <= 0 || p.height <= 0 || p.width > 4096 || p.height > 4096 || header[2] < 0 ||
            header[2] > 4096)
            break;
        for (int i = 0; i < header[2]; ++i) {
            int32_t box[4];
            in.read(reinterpret_cast<char*>(box), sizeof box);
            p.textBoxes.push_back(CRect(box[0], box[1], box[2], box[3]));
        }
        // Sized before reading, so the read fills exactly width * height pixels.
        p.pixels.resize(size_t(p.width) * size_t(p.height));
        if (!in.read(reinterpret_cast<char*>(p.pixels.data()), std::streamsize(p.pixels.size() * 4)))
            break;
        pictures.push_back(p);
    }
    return pictures;
}

// Byte c of a pixel, counted from the lowest; for 0xFF102030, c = 1 gives 0x20, and c = 3 is
// alpha.
int channel(uint32_t p, int c) { return int((p >> (8 * c)) & 0xff); }

// Returns 0 when every check passes and 1 otherwise, after printing one line per check and the
// count of failures.
int compare(const std::string& a, const std::string& b) {
    std::vector<Picture> first = readRaw(a), second = readRaw(b);
    int failed = 0;
    auto check = [&](bool ok, const std::string& what) {
        std::printf("%s: %s\n", ok ? "ok  " : "FAIL", what.c_str());
        if (!ok) ++failed;
    };
    // Both files must hold two pictures; if either holds fewer, only the pairs present are
    // compared.
    check(first.size() == 2 && second.size() == 2, "both files hold the frame and the menu");
    for (size_t i = 0; i < first.size() && i < second.size(); ++i) {
        const Picture& p = first[i];
        const Picture& q = second[i];
        std::string name = i == 0 ? "frame" : "menu";
        // Differing sizes fail this picture and skip its pixel checks, since pixels cannot be
        // paired.
        if (!(p.width == q.width && p.height == q.height)) {
            check(false, name + ": same size");
            continue;
        }
        // Marks the pixels of the first file's text boxes, clamped to the picture, so the shape
        // check skips them.
        std::vector<bool> inText(p.pixels.size(), false);
        for (const CRect& r : p.textBoxes)
            for (int y = std::max(0, int(r.top)); y < std::min(p.height, int(r.bottom)); ++y)
                for (int x = std::max(0, int(r.left)); x < std::min(p.width, int(r.right)); ++x)
                    inText[size_t(y) * size_t(p.width) + size_t(x)] = true;
        int worst = 0, worstX = 0, worstY = 0;
        for (size_t k = 0; k < p.pixels.size(); ++k) {
            if (inText[k]) continue;
            // All four channels, alpha included; the first pixel with the largest difference is
            // the one reported.
            for (int c = 0; c < 4; ++c) {
                int d = std::abs(channel(p.pixels[k], c) - channel(q.pixels[k], c));
                if (d > worst) {
                    worst = d;
                    worstX = int(k % size_t(p.width));
                    worstY = int(k / size_t(p.width));
                }
            }
        }
        char line[200];
        std::snprintf(line, sizeof line, "%s: outside text no channel differs by more than %d (worst %d at %d,%d)",
                      name.c_str(), kShapeTolerance, worst, worstX, worstY);
        check(worst <= kShapeTolerance, line);
        // Text: per box, the ink (distance from the box's most common
        // colour, the background) and the pixels that differ strongly.
        int badBoxes = 0;
        double worstInk = 0, worstShare = 0;
        for (const CRect& r : p.textBoxes) {
            double inkP = 0, inkQ = 0;
            int strong = 0, count = 0;
            // The background is sampled at one pixel, on the middle row two pixels in from the
            // right edge, separately in each file.
            uint32_t backP = p.pixels[size_t(r.top + r.height() / 2) * size_t(p.width) + size_t(r.right - 2)];
            uint32_t backQ = q.pixels[size_t(r.top + r.height() / 2) * size_t(q.width) + size_t(r.right - 2)];
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) {
                    size_t k = size_t(y) * size_t(p.width) + size_t(x);
                    int dMax = 0;
                    // Ink counts only the three colour channels, summed over the box, as distance
                    // from that background.
                    for (int c = 0; c < 3; ++c) {
                        inkP += std::abs(channel(p.pixels[k], c) - channel(backP, c));
                        inkQ += std::abs(channel(q.pixels[k], c) - channel(backQ, c));
                        dMax = std::max(dMax, std::abs(channel(p.pixels[k], c) - channel(q.pixels[k], c)));
                    }
                    // A pixel differs strongly when its largest colour channel difference is over
                    // 96.
                    if (dMax > 96) ++strong;
                    ++count;
                }
            // Relative difference of the two ink sums; a box with no ink in either file counts as
            // 0.
            double ink = std::max(inkP, inkQ) > 0 ? std::fabs(inkP - inkQ) / std::max(inkP, inkQ) : 0;
            double share = count ? double(strong) / count : 0;
            worstInk = std::max(worstInk, ink);
            worstShare = std::max(worstShare, share);
            if (ink > kInkTolerance || share > kStrongShareLimit) ++badBoxes;
        }
        std::snprintf(line, sizeof line,
                      "%s: text in %zu boxes within bounds (worst ink difference %.0f%%, worst "
                      "share of strongly differing pixels %.0f%%)",
                      name.c_str(), p.textBoxes.size(), worstInk * 100, worstShare * 100);
        check(badBoxes == 0, line);
    }
    std::printf("%d failed\n", failed);
    return failed == 0 ? 0 : 1;
}

}  // namespace

// "--compare A B" compares two raw files; one argument draws; anything else prints the usage and
// returns 2.
int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--compare") == 0) return compare(argv[2], argv[3]);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT | --compare A B\n", argv[0]);
        return 2;
    }
    std::vector<Picture> pictures = draw();
    std::string out = argv[1];
    int n = 0;
    for (const Picture& p : pictures) {
        // The stride equals the width, because the captured pixels are packed row by row.
        PixelImage image{p.pixels.data(), p.width, p.height, p.width};
        drawing::holdLibrary();
        // Pictures are numbered from 0, frame first, as OUT-0.png and OUT-1.png.
        drawing::writePng(image, (out + "-" + std::to_string(n++) + ".png").c_str());
        drawing::releaseLibrary();
    }
    // Failure unless both the frame and the menu were captured and the raw file was written whole.
    if (pictures.size() != 2 || !writeRaw(pictures, out + ".raw")) {
        std::fprintf(stderr, "could not draw or write the pictures\n");
        return 1;
    }
    return 0;
}
