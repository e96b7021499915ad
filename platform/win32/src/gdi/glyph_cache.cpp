#include "glyph_cache.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "core/cp1252.h"
#include "font_face.h"

namespace win32 {

namespace {

// The face the realised font draws with, for cairo and the glyph cache
// alike: the emboldened one where bold is only synthesised.
cairo_font_face_t *DrawnFace(const RealizedFont &f) {
    const FontFace &face = *f.match->face;
    return f.match->embolden && face.boldFace ? face.boldFace : face.cairoFace;
}

}  // namespace

void SetFont(cairo_t *cr, const RealizedFont &f) {
    cairo_set_font_face(cr, DrawnFace(f));
    cairo_matrix_t m;
    // Slanted by about 12 degrees when italic is only synthesised; the slant
    // follows the natural font's two sizes, so it keeps its angle in logical
    // units on a device whose pixels are not square.
    cairo_matrix_init(&m, f.xScale, 0, f.match->oblique ? -0.21 * f.ppemX : 0, f.ppem, 0, 0);
    cairo_set_font_matrix(cr, &m);
    static cairo_font_options_t *options = [] {
        cairo_font_options_t *o = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_ON);  // whole-pixel advances
        return o;
    }();
    cairo_set_font_options(cr, options);
}

namespace {

// An image surface's context, as the text is drawn on: its scaled font is
// the one drawing on a bitmap uses.
cairo_t *Scratch() {
    static cairo_t *cr = [] {
        cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
        cairo_t *c = cairo_create(s);
        cairo_surface_destroy(s);
        return c;
    }();
    return cr;
}

// Renders one glyph alone onto a clear A8 surface: its coverage is exactly
// the mask the rasteriser makes for it, then trimmed to its inked pixels.
GlyphImage Render(cairo_scaled_font_t *scaled, unsigned long index) {
    cairo_glyph_t g{index, 0, 0};
    cairo_text_extents_t e;
    cairo_scaled_font_glyph_extents(scaled, &g, 1, &e);
    GlyphImage image;
    if (!(e.width > 0 && e.height > 0) || !std::isfinite(e.width) || !std::isfinite(e.height)) return image;
    // The outline's extents may miss the raster's antialiased edge: a margin.
    double margin = 4 + e.height / 8;
    int x0 = static_cast<int>(std::floor(e.x_bearing - margin));
    int y0 = static_cast<int>(std::floor(e.y_bearing - margin));
    int w = static_cast<int>(std::ceil(e.x_bearing + e.width + margin)) - x0;
    int h = static_cast<int>(std::ceil(e.y_bearing + e.height + margin)) - y0;
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t *cr = cairo_create(s);
    cairo_set_scaled_font(cr, scaled);
    g.x = -x0;
    g.y = -y0;
    cairo_show_glyphs(cr, &g, 1);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    const unsigned char *data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (data[y * stride + x]) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right >= 0) {
        image.left = x0 + left;
        image.top = y0 + top;
        image.width = right - left + 1;
        image.height = bottom - top + 1;
        image.alpha.resize(static_cast<size_t>(image.width) * image.height);
        for (int y = 0; y < image.height; ++y)
            std::copy_n(data + (top + y) * stride + left, image.width, &image.alpha[size_t(y) * image.width]);
    }
    cairo_surface_destroy(s);
    return image;
}

}  // namespace

FontGlyphs::FontGlyphs(cairo_scaled_font_t *scaled, size_t *tally)
    : scaled_(cairo_scaled_font_reference(scaled)), tally_(tally) {
    if (tally_) *tally_ += bytes_;
}

FontGlyphs::~FontGlyphs() {
    if (tally_) *tally_ -= bytes_;
    cairo_scaled_font_destroy(scaled_);
}

const CachedGlyph &FontGlyphs::Look(unsigned char c) {
    CachedGlyph &g = glyphs_[c];
    std::string utf8;
    core::cp1252::AppendUtf8(utf8, c == 0 ? U' ' : core::cp1252::ToUnicode(c));
    cairo_glyph_t *glyphs = nullptr;
    int count = 0;
    if (cairo_scaled_font_text_to_glyphs(scaled_, 0, 0, utf8.data(), static_cast<int>(utf8.size()), &glyphs,
                                         &count, nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
        count == 1) {
        g.index = glyphs[0].index;
        cairo_text_extents_t e;
        cairo_scaled_font_glyph_extents(scaled_, glyphs, 1, &e);
        g.advance = e.x_advance;
    }
    cairo_glyph_free(glyphs);
    known_[c] = true;
    return g;
}

const CachedGlyph &FontGlyphs::Image(unsigned char c) {
    Glyph(c);
    CachedGlyph &g = glyphs_[c];
    if (!g.imaged) {
        g.image = Render(scaled_, g.index);
        g.imaged = true;
        bytes_ += g.image.alpha.capacity();
        if (tally_) *tally_ += g.image.alpha.capacity();
    }
    return g;
}

bool KeepsImages(const RealizedFont &f) { return f.ppem <= kMaxImagedPpem && f.xScale <= kMaxImagedPpem; }

namespace {

// Both sizes of the em, the width as drawn, and the slant.
using FontKey = std::tuple<cairo_font_face_t *, int, double, double, bool>;

struct Kept {
    std::unique_ptr<FontGlyphs> glyphs;
    uint64_t used = 0;  // the clock at its last look-up
};

struct Cache {
    std::map<FontKey, Kept> fonts;
    // The fonts of the last few look-ups, in front of the map: a line's text
    // asks for its font's glyphs more than once.
    struct Recent {
        FontKey key;
        Kept *kept = nullptr;
    };
    Recent recent[64];
    uint64_t clock = 0;
    size_t budget = kGlyphCacheBudget;
    size_t bytes = 0;  // of every font kept, images as they are rendered
    size_t made = 0;

    // Drops the fonts least recently used until the rest fit the budget,
    // keeping the newest whatever its size.
    void Trim() {
        while (bytes > budget && fonts.size() > 1) {
            auto oldest = fonts.begin();
            for (auto it = fonts.begin(); it != fonts.end(); ++it)
                if (it->second.used < oldest->second.used) oldest = it;
            for (Recent &r : recent)
                if (r.kept == &oldest->second) r.kept = nullptr;
            fonts.erase(oldest);
        }
    }
};

Cache &TheCache() {
    static Cache cache;
    return cache;
}

}  // namespace

FontGlyphs &GlyphsFor(const RealizedFont &f) {
    Cache &c = TheCache();
    cairo_font_face_t *cf = DrawnFace(f);
    FontKey key{cf, f.ppem, f.ppemX, f.xScale, f.match->oblique};
    size_t h = std::hash<const void *>()(cf) ^ size_t(f.ppem) * 0x9e3779b97f4a7c15ull ^
               std::hash<double>()(f.ppemX) * 31 ^ std::hash<double>()(f.xScale) * 131 ^
               size_t(f.match->oblique);
    Cache::Recent &r = c.recent[(h ^ (h >> 17)) % 64];
    if (!(r.kept && r.key == key)) {
        auto it = c.fonts.find(key);
        if (it == c.fonts.end()) {
            cairo_t *cr = Scratch();
            SetFont(cr, f);
            it = c.fonts.emplace(key, Kept{std::make_unique<FontGlyphs>(cairo_get_scaled_font(cr), &c.bytes)})
                     .first;
            it->second.used = ++c.clock;
            ++c.made;
        }
        r.key = key;
        r.kept = &it->second;
    }
    r.kept->used = ++c.clock;
    if (c.bytes > c.budget) c.Trim();
    return *r.kept->glyphs;
}

GlyphCacheUse GlyphCacheInUse() {
    const Cache &c = TheCache();
    return GlyphCacheUse{c.fonts.size(), c.bytes, c.made};
}

size_t SetGlyphCacheBudget(size_t bytes) {
    size_t before = TheCache().budget;
    TheCache().budget = bytes;
    return before;
}

}  // namespace win32
