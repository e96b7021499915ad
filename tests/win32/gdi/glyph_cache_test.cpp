// The glyph cache's byte budget: fonts in use stay, the least recently used
// go first, and what is kept fits.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "dc.h"
#include "font_realize.h"
#include "glyph_cache.h"
#include "memory_dc.h"

namespace {

// The realised fonts of Arial at these heights, each with some images.
std::vector<win32::RealizedFont> Fonts(MemoryDc &m, int first, int count) {
    std::vector<win32::RealizedFont> fonts;
    for (int height = first; height < first + count; ++height) {
        HFONT font = MakeFont("Arial", -height);
        HGDIOBJ old = SelectObject(m.dc, font);
        win32::RealizedFont f;
        EXPECT_TRUE(win32::RealizeFont(*win32::FindDc(m.dc), &f));
        fonts.push_back(f);
        SelectObject(m.dc, old);
        DeleteObject(font);
    }
    return fonts;
}

// Looks up a font and renders a few of its images, as a line of text does.
size_t Use(const win32::RealizedFont &f) {
    win32::FontGlyphs &glyphs = win32::GlyphsFor(f);
    for (unsigned char c : {'H', 'a', 'g', 'y'}) glyphs.ImagedGlyph(c);
    return glyphs.bytes();
}

class GlyphCacheBudget : public testing::Test {
protected:
    void TearDown() override { win32::SetGlyphCacheBudget(before_); }
    size_t before_ = win32::SetGlyphCacheBudget(win32::kGlyphCacheBudget);
};

TEST_F(GlyphCacheBudget, AWorkingSetThatFitsIsNeverDropped) {
    MemoryDc m;
    std::vector<win32::RealizedFont> fonts = Fonts(m, 101, 6);
    size_t bytes = 0;
    for (const auto &f : fonts) bytes += Use(f);
    // Room for the six and a little more, not for a seventh.
    win32::SetGlyphCacheBudget(bytes + bytes / 12);
    size_t made = win32::GlyphCacheInUse().made;
    for (int round = 0; round < 50; ++round)
        for (const auto &f : fonts) Use(f);
    EXPECT_EQ(win32::GlyphCacheInUse().made, made);
    EXPECT_LE(win32::GlyphCacheInUse().bytes, bytes + bytes / 12);
}

TEST_F(GlyphCacheBudget, TheLeastRecentlyUsedGoFirstAndTheRestFit) {
    MemoryDc m;
    std::vector<win32::RealizedFont> fonts = Fonts(m, 151, 20);
    size_t one = Use(fonts[0]);
    size_t budget = 4 * one;
    win32::SetGlyphCacheBudget(budget);
    for (size_t i = 1; i < fonts.size(); ++i) {
        size_t made = win32::GlyphCacheInUse().made;
        Use(fonts[i]);
        Use(fonts[0]);  // in use all along: never made again
        EXPECT_EQ(win32::GlyphCacheInUse().made, made + 1) << "after font " << i;
        EXPECT_LE(win32::GlyphCacheInUse().bytes, budget) << "after font " << i;
    }
    // The first stayed; the one asked for longest ago went.
    size_t made = win32::GlyphCacheInUse().made;
    win32::GlyphsFor(fonts[0]);
    win32::GlyphsFor(fonts.back());
    EXPECT_EQ(win32::GlyphCacheInUse().made, made);
    win32::GlyphsFor(fonts[1]);
    EXPECT_EQ(win32::GlyphCacheInUse().made, made + 1);
}

TEST_F(GlyphCacheBudget, AFontLargerThanTheBudgetIsKeptWhileInUse) {
    MemoryDc m;
    std::vector<win32::RealizedFont> fonts = Fonts(m, 201, 2);
    win32::SetGlyphCacheBudget(1);
    Use(fonts[0]);
    Use(fonts[1]);
    size_t made = win32::GlyphCacheInUse().made;
    win32::FontGlyphs &glyphs = win32::GlyphsFor(fonts[1]);
    EXPECT_EQ(&glyphs, &win32::GlyphsFor(fonts[1]));
    EXPECT_EQ(win32::GlyphCacheInUse().fonts, 1u);
    EXPECT_EQ(win32::GlyphCacheInUse().made, made);
}

}  // namespace
