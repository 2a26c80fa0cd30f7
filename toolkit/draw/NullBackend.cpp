// A drawing back end that keeps images in memory but draws nothing; used
// where no drawing library is built yet, so the rest of the toolkit (input,
// values, listeners) works the same.
#include <cstdint>
#include <cstring>
#include <vector>

#include "toolkit/draw/Backend.h"

namespace drawing {

class Surface {
public:
    int width, height;
    std::vector<uint32_t> pixels;
};

class Painter {};

namespace {

uint32_t readBigEndian(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

}  // namespace

void holdLibrary() {}
void releaseLibrary() {}

Surface* createSurface(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    return new Surface{width, height, std::vector<uint32_t>(size_t(width) * size_t(height), 0)};
}

Surface* decodePng(const unsigned char* data, size_t size) {
    // Only the size is read, from the header chunk that follows the signature.
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!data || size < 24 || std::memcmp(data, signature, 8) != 0 ||
        std::memcmp(data + 12, "IHDR", 4) != 0)
        return nullptr;
    uint32_t w = readBigEndian(data + 16), h = readBigEndian(data + 20);
    if (w == 0 || h == 0 || w > 16384 || h > 16384) return nullptr;
    return createSurface(int(w), int(h));
}

void releaseSurface(Surface* surface) { delete surface; }
int surfaceWidth(const Surface* surface) { return surface ? surface->width : 0; }
int surfaceHeight(const Surface* surface) { return surface ? surface->height : 0; }

PixelImage surfacePixels(Surface* surface) {
    PixelImage result;
    if (!surface) return result;
    result.pixels = surface->pixels.data();
    result.width = surface->width;
    result.height = surface->height;
    result.stride = surface->width;
    return result;
}

bool writePng(const PixelImage&, const char*) { return false; }

Painter* createPainter(Surface* target) { return target ? new Painter : nullptr; }
void releasePainter(Painter* painter) { delete painter; }
void setClip(Painter*, const CRect&) {}
void fillRect(Painter*, const CRect&, const CColor&) {}
void frameRect(Painter*, const CRect&, const CColor&) {}
void drawLine(Painter*, const CPoint&, const CPoint&, const CColor&) {}
void blit(Painter*, Surface*, const CRect&, const CPoint&, double) {}
void drawText(Painter*, const char*, const CRect&, CHoriTxtAlign, const CColor&,
              const CFontDesc&) {}

double textWidth(Painter*, const char* utf8, const CFontDesc& font) {
    return utf8 ? double(std::strlen(utf8)) * font.size * 0.55 : 0;
}

}  // namespace drawing
