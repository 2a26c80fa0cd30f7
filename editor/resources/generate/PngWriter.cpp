/*
 * Copies the surface's pixels into a buffer of straight-alpha RGBA bytes, then streams it row by
 * row through libpng into the file. Returns false when the file cannot be opened, libpng cannot be
 * set up or reports an error, or closing fails.
 */
#include "PngWriter.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <vector>

bool writeRgbaPng(cairo_surface_t* surface, const char* path) {
    // Pending drawing must reach the pixel data before it is read.
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);

    // Cairo keeps premultiplied native-endian ARGB words; PNG wants straight RGBA.
    std::vector<unsigned char> rgba(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        // Rows are stride bytes apart, which may exceed width * 4.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = row[x];
            const unsigned a = p >> 24;
            unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (a == 0) {
                // A fully transparent pixel carries no colour, so it is written as 0, 0, 0, 0.
                r = g = b = 0;
            } else if (a < 255) {
                // Undoes premultiplication with rounding: a = 128, r = 64 gives (16320 + 64) / 128
                // = 128.
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
            unsigned char* out = &rgba[(size_t(y) * width + x) * 4];
            // Rounding can push a channel past 255 when it is close to a, hence the clamp.
            out[0] = static_cast<unsigned char>(r > 255 ? 255 : r);
            out[1] = static_cast<unsigned char>(g > 255 ? 255 : g);
            out[2] = static_cast<unsigned char>(b > 255 ? 255 : b);
            out[3] = static_cast<unsigned char>(a);
        }
    }

    FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // On a libpng error control jumps back here, and the same path frees the structs and closes
    // the file.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, &rgba[size_t(y) * width * 4]);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes are written at close, so its failure also counts as a failed write.
    return std::fclose(file) == 0;
}
