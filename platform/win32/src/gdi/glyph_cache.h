// Per realised font (face, vertical and horizontal pixel size, slant): each
// character's glyph index, advance and antialiased image, computed on first
// use and kept, so that a line of text is turned into glyphs once.
#pragma once
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "font_realize.h"

namespace win32 {

// A glyph's coverage, 8 bits a pixel, placed relative to its origin on the
// baseline: the top-left pixel is at (origin.x + left, origin.y + top).
struct GlyphImage {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> alpha;  // width * height, row by row
};

struct CachedGlyph {
    unsigned long index = 0;
    double advance = 0;  // device pixels, whole with hinted metrics
    bool imaged = false;
    GlyphImage image;
};

class FontGlyphs {
public:
    // `tally`, if given, counts the bytes() of every font that has one.
    explicit FontGlyphs(cairo_scaled_font_t *scaled, size_t *tally = nullptr);
    ~FontGlyphs();
    FontGlyphs(const FontGlyphs &) = delete;
    FontGlyphs &operator=(const FontGlyphs &) = delete;

    cairo_scaled_font_t *scaled() const { return scaled_; }
    // What the glyphs hold: their records and the images rendered so far.
    size_t bytes() const { return bytes_; }
    // The glyph of an ANSI (Windows-1252) character; a NUL draws as a blank.
    const CachedGlyph &Glyph(unsigned char c) { return known_[c] ? glyphs_[c] : Look(c); }
    // The same with its image rendered.
    const CachedGlyph &ImagedGlyph(unsigned char c) { return glyphs_[c].imaged ? glyphs_[c] : Image(c); }

private:
    const CachedGlyph &Look(unsigned char c);
    const CachedGlyph &Image(unsigned char c);

    cairo_scaled_font_t *scaled_;
    CachedGlyph glyphs_[256];
    bool known_[256] = {};
    size_t bytes_ = sizeof(FontGlyphs);
    size_t *tally_;
};

// Glyph images are kept for fonts up to this many pixels per em (on either
// axis); larger ones are drawn from their outlines, on bitmaps and on every
// other target alike, so no raster of a glyph is made beyond this size.
constexpr double kMaxImagedPpem = 1024;
bool KeepsImages(const RealizedFont &font);

// The glyphs of the font as realised, kept for the process within a byte
// budget. Whenever a font is asked for and those kept have passed it, the
// least recently asked for are dropped until the rest fit (the one asked
// for is always kept), so a set of fonts in use that fits is never dropped.
// A reference stays good until another font is asked for.
FontGlyphs &GlyphsFor(const RealizedFont &font);

// The default budget: some thousand fonts' records, or a few dozen with
// every image of a large size; a page uses a few dozen sizes.
constexpr size_t kGlyphCacheBudget = size_t(64) << 20;

struct GlyphCacheUse {
    size_t fonts = 0, bytes = 0;
    size_t made = 0;  // fonts' glyphs made since the process started
};
GlyphCacheUse GlyphCacheInUse();
// Sets the budget (bytes), taking effect at the next look-up; returns the
// one before.
size_t SetGlyphCacheBudget(size_t bytes);

// Sets `cr` to draw with the realised font.
void SetFont(cairo_t *cr, const RealizedFont &font);

}  // namespace win32
