// Writes a Cairo image surface as an 8-bit RGBA PNG at the highest zlib
// level. Cairo's own writer drops the alpha channel of opaque images; the
// editor's resources are RGBA throughout.
#pragma once

#include <cairo.h>

bool writeRgbaPng(cairo_surface_t* surface, const char* path);
