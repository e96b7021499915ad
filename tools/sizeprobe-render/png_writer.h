// The page's pixels as a PNG file, at a chosen zlib compression level.
#pragma once

#include <cstdio>

// `bits` is rows of 32-bit pixels, blue in the lowest byte (the layer's
// bitmaps); written as 8-bit RGB to `file` (left open). False when a write
// failed.
bool WritePng(std::FILE *file, const unsigned char *bits, int width, int height, int stride, int level);
