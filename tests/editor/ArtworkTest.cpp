// The seven images the editor loads by name: present, of the sizes the
// window layout is built on, with an alpha channel, and stored compressed.
// Only the PNG header is read, so the check needs no image library.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "toolkit/Resources.h"

namespace {

struct PngHeader {
    bool valid = false;
    uint32_t width = 0, height = 0;
    int bitDepth = 0, colourType = 0;
};

uint32_t bigEndian(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// The signature, then the IHDR chunk, which PNG requires to come first.
PngHeader readHeader(const EmbeddedResource& r) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PngHeader h;
    if (r.size < 33 || std::memcmp(r.data, kSignature, 8) != 0) return h;
    const unsigned char* chunk = r.data + 8;
    if (bigEndian(chunk) != 13 || std::memcmp(chunk + 4, "IHDR", 4) != 0) return h;
    h.width = bigEndian(chunk + 8);
    h.height = bigEndian(chunk + 12);
    h.bitDepth = chunk[16];
    h.colourType = chunk[17];
    // A file cut short loses its closing IEND chunk.
    static const unsigned char kEnd[8] = {0, 0, 0, 0, 'I', 'E', 'N', 'D'};
    h.valid = std::memcmp(r.data + r.size - 12, kEnd, 8) == 0;
    return h;
}

// Whether a tRNS chunk gives a palette or colour image its transparency.
bool hasTransparencyChunk(const EmbeddedResource& r) {
    size_t at = 8;
    while (at + 8 <= r.size) {
        const uint32_t length = bigEndian(r.data + at);
        if (std::memcmp(r.data + at + 4, "tRNS", 4) == 0) return true;
        if (std::memcmp(r.data + at + 4, "IDAT", 4) == 0) return false;  // tRNS comes before
        if (length > r.size - at - 12) return false;
        at += 12 + length;
    }
    return false;
}

struct Image {
    const char* name;
    uint32_t width, height;
};

// The film strip holds 101 knob images of 64 x 64 stacked top to bottom
// (the knobs take their frame count from that);
// the buttons two 16 x 16 images, at rest above and pressed below.
constexpr Image kImages[] = {
    {"Background", 856, 440},  {"Splashscreen", 856, 440}, {"Knob", 64, 64 * 101},
    {"Prev", 16, 32},          {"Next", 16, 32},           {"MenuInactive", 16, 16},
    {"MenuActive", 16, 16},
};

class ArtworkTest : public testing::TestWithParam<Image> {};

TEST_P(ArtworkTest, IsAPngOfItsSizeWithAlphaAndCompressed) {
    const Image& image = GetParam();
    const EmbeddedResource* r = findResource(image.name);
    ASSERT_NE(r, nullptr) << image.name;
    const PngHeader h = readHeader(*r);
    ASSERT_TRUE(h.valid) << image.name << " is not a whole PNG";
    EXPECT_EQ(h.width, image.width);
    EXPECT_EQ(h.height, image.height);
    // Grey with alpha (4) or colour with alpha (6), or a tRNS chunk.
    EXPECT_TRUE(h.colourType == 4 || h.colourType == 6 || hasTransparencyChunk(*r))
        << image.name << " has colour type " << h.colourType << " and no alpha";
    // Far smaller than the raw pixels: the images are shipped in the binary.
    EXPECT_LT(r->size, size_t(h.width) * h.height * 4 / 2) << image.name;
}

INSTANTIATE_TEST_SUITE_P(Editor, ArtworkTest, testing::ValuesIn(kImages),
                         [](const testing::TestParamInfo<Image>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
