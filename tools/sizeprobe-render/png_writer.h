// The page's pixels as a PNG file, at a chosen zlib compression level.
#pragma once

// `bits` is rows of 32-bit pixels, blue in the lowest byte (the layer's
// bitmaps); written as 8-bit RGB. False when the file cannot be written.
bool WritePng(const char *path, const unsigned char *bits, int width, int height, int stride, int level);
