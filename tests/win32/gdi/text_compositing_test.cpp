// Text drawn straight onto a bitmap, glyph by glyph, against cairo drawing
// the same line through a mask: the same pixels wherever the glyphs do not
// overlap, and where they do, no more than their edges' antialiasing apart.
#include <gtest/gtest.h>

#include <windows.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/cp1252.h"

#include "font_realize.h"
#include "glyph_cache.h"
#include "glyph_composite.h"
#include "memory_dc.h"
#include "dc.h"
#include "objects.h"
#include "trace.h"

namespace {

struct Case {
    int height;  // lfHeight, pixels
    int width;   // lfWidth
    const char *text;
    int x;  // where the line starts, device pixels
    // The device's resolutions, when its pixels are not square (MM_TEXT then
    // draws glyphs dpiX / dpiY times as many pixels wide).
    int dpiX = 96, dpiY = 96;
};

TEST(TextCompositing, MatchesTheRasterisersLineOutsideOverlaps) {
    const Case cases[] = {
        // At the left edge, where an advance's rounding error once put a
        // glyph a pixel off.
        {-19, 0, "This 13.9 point font is 19 pixels high", 0},
        {-19, 0, "This 13.9 point font is 19 pixels high", 7},
        {-9, 0, "This 6.8 point font is 9 pixels high", 3},
        {-96, 0, "Thy fiji WAVE", 7},
        {-30, 20, "Stretched: This 22.5 point", 1},
        {-12, 0, "\xC0\xE9\xFC \x80 5\xB0", 7},
        // Twice as wide as tall, and stretched on top of that.
        {-19, 0, "Twice as wide: fiji WAVE", 3, 192, 96},
        {-30, 20, "Stretched twice: fiji", 1, 192, 96},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        MemoryDc m(800, 200, c.dpiX, 254, 127, c.dpiY);
        LOGFONTA lf{};
        lf.lfHeight = c.height;
        lf.lfWidth = c.width;
        lf.lfWeight = FW_BOLD;
        std::strcpy(lf.lfFaceName, "Times New Roman");
        HFONT font = CreateFontIndirectA(&lf);
        HGDIOBJ old = SelectObject(m.dc, font);
        SetBkMode(m.dc, TRANSPARENT);
        int length = static_cast<int>(std::strlen(c.text));
        ASSERT_TRUE(TextOutA(m.dc, c.x, 40, c.text, length));

        // The reference: the whole line through cairo, on the same white.
        auto dc = win32::FindDc(m.dc);
        win32::RealizedFont f;
        ASSERT_TRUE(win32::RealizeFont(*dc, &f));
        cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, m.width, m.height);
        cairo_t *cr = cairo_create(s);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        win32::SetFont(cr, f);
        std::string utf8;
        for (int i = 0; i < length; ++i)
            core::cp1252::AppendUtf8(utf8, core::cp1252::ToUnicode(static_cast<unsigned char>(c.text[i])));
        cairo_move_to(cr, c.x, 40 + f.ascent);
        cairo_show_text(cr, utf8.c_str());
        cairo_surface_flush(s);

        // How many of the line's glyphs cover each pixel.
        std::vector<int> covered(size_t(m.width) * m.height);
        win32::FontGlyphs &glyphs = win32::GlyphsFor(f);
        double pen = c.x;
        for (int i = 0; i < length; ++i) {
            const win32::CachedGlyph &g = glyphs.ImagedGlyph(static_cast<unsigned char>(c.text[i]));
            const win32::GlyphImage &im = g.image;
            for (int y = 0; y < im.height; ++y)
                for (int x = 0; x < im.width; ++x) {
                    int px = int(std::floor(pen + 0.5)) + im.left + x, py = 40 + f.ascent + im.top + y;
                    if (im.alpha[size_t(y) * im.width + x] && px >= 0 && px < m.width && py >= 0 &&
                        py < m.height)
                        ++covered[size_t(py) * m.width + size_t(px)];
                }
            pen += g.advance;
        }
        const uint32_t *ref = reinterpret_cast<const uint32_t *>(cairo_image_surface_get_data(s));
        int inked = 0, differ = 0;
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x) {
                uint32_t want = ref[y * m.width + x] & 0xFFFFFF, got = m.Pixel(x, y);
                if (want != 0xFFFFFF) ++inked;
                if (want == got) continue;
                ++differ;
                EXPECT_GE(covered[size_t(y) * m.width + x], 2)
                    << "pixel " << x << "," << y << " " << std::hex << got << " not " << want;
            }
        EXPECT_GT(inked, 20);
        EXPECT_LT(differ * 20, inked);
        cairo_destroy(cr);
        cairo_surface_destroy(s);
        SelectObject(m.dc, old);
        DeleteObject(font);
    }
}

// Every coverage over every channel value, in runs of every length the
// compositor treats apart (single pixels, groups of four, eight and sixteen
// with the pixels left over, long runs), and over white, which the widest
// form takes apart: each channel is the source and the destination weighted
// by the coverage, each product rounded to the nearest.
TEST(TextCompositing, SpanWeighsEachChannelByItsCoverage) {
    const uint32_t solids[] = {0xff000000u, 0xff123456u, 0xffffffffu, 0xff80ff01u};
    const long lengths[] = {1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 259};
    const win32::SpanForm forms[] = {win32::SpanForm::Scalar, win32::SpanForm::Sse2, win32::SpanForm::Avx2,
                                     win32::SpanForm::Avx512};
    for (win32::SpanForm form : forms)
        for (uint32_t solid : solids) {
            for (long length : lengths) {
                // 256: a white destination.
                for (uint32_t value = 0; value <= 256; value += value == 255 ? 1 : 15) {
                    // All 256 coverages pass through each place of the run in turn,
                    // between runs of 0 and of 255 as inside a glyph.
                    for (uint32_t first = 0; first < 256; first += length) {
                        std::vector<uint8_t> cover(static_cast<size_t>(length));
                        for (long i = 0; i < length; ++i) {
                            uint32_t m = (first + i) & 0xff;
                            cover[size_t(i)] = static_cast<uint8_t>(i % 11 == 3 ? 0 : i % 13 == 5 ? 255 : m);
                        }
                        std::vector<uint32_t> dst(static_cast<size_t>(length));
                        for (long i = 0; i < length; ++i)
                            dst[size_t(i)] = value == 256 ? 0xffffffffu
                                                          : 0xff000000u | (value << 16) |
                                                                ((255 - value) << 8) | ((value + i) & 0xff);
                        std::vector<uint32_t> before = dst;
                        if (!win32::CompositeSpanAs(form, dst.data(), cover.data(), length, solid)) continue;
                        for (size_t i = 0; i < dst.size(); ++i) {
                            uint32_t want = 0;
                            for (int shift = 0; shift < 32; shift += 8) {
                                uint32_t s = (solid >> shift) & 0xff, d = (before[i] >> shift) & 0xff,
                                         m = cover[i];
                                uint32_t c = (s * m + 127) / 255 + (d * (255 - m) + 127) / 255;
                                want |= c << shift;
                            }
                            ASSERT_EQ(dst[i], want) << std::hex << "solid " << solid << " dst " << before[i]
                                                    << " coverage " << std::dec << int(cover[i]) << " at "
                                                    << i << " of " << length << ", form " << int(form);
                        }
                    }
                }
            }
        }
}

// A line composited whole equals its glyphs composited one row at a time
// through the span, wherever it lies: across the bitmap's edges, where the
// compositor cannot take whole groups past a run's end, and cut by a clip,
// outside which no pixel changes.
TEST(TextCompositing, LineEqualsItsGlyphsRowByRowAcrossEdgesAndClips) {
    struct Case {
        int height;
        double x, y;
        win32::DeviceBox clip;
    };
    const int w = 203, h = 90;  // a width no multiple of eight
    const Case cases[] = {
        {-13, 2, 20, {0, 0, w, h}},       {-13, 160, 20, {0, 0, w, h}},  // past the right edge
        {-40, -9, 85, {0, 0, w, h}},      {-40, 120, 30, {0, 0, w, h}},  // bottom, left, right
        {-29, 3, 40, {17, 5, 101, 33}},   {-96, -30, 80, {0, 0, w, h}},  // a clip; large glyphs
        {-19, 150, 60, {150, 0, 157, h}},                                // a clip narrower than a group
    };
    // Black over white as well: the widest form takes it apart.
    for (const Case &c : cases)
        for (bool plain : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << c.height << " at " << c.x << "," << c.y << (plain ? ", black on white" : ""));
            MemoryDc m(w, h);
            HFONT font = MakeFont("Times New Roman", c.height, FW_BOLD);
            HGDIOBJ old = SelectObject(m.dc, font);
            auto dc = win32::FindDc(m.dc);
            win32::RealizedFont f;
            ASSERT_TRUE(win32::RealizeFont(*dc, &f));
            win32::FontGlyphs &glyphs = win32::GlyphsFor(f);
            const char *text = "Wavy fiji lines, WAVE";
            int length = static_cast<int>(std::strlen(text));
            // A background that is not one colour, so that every pixel's own value counts.
            for (int i = 0; i < w * h; ++i)
                m.bits[i] = plain ? 0xffffffffu : 0xff000000u | (uint32_t(i) * 2654435761u >> 8);
            const COLORREF color = plain ? RGB(0, 0, 0) : RGB(0x10, 0x20, 0x30);
            std::vector<uint32_t> want(m.bits, m.bits + w * h);
            double pen = c.x;
            for (int i = 0; i < length; ++i) {
                const win32::CachedGlyph &g = glyphs.ImagedGlyph(static_cast<unsigned char>(text[i]));
                const win32::GlyphImage &im = g.image;
                long ox = long(std::floor(pen + 0.5)) + im.left, oy = long(std::floor(c.y + 0.5)) + im.top;
                pen += g.advance;
                long x0 = std::max({0L, c.clip.left, ox}),
                     x1 = std::min({long(w), c.clip.right, ox + im.width});
                long y0 = std::max({0L, c.clip.top, oy}),
                     y1 = std::min({long(h), c.clip.bottom, oy + im.height});
                for (long y = y0; y < y1 && x0 < x1; ++y)
                    win32::CompositeSpan(&want[size_t(y * w + x0)],
                                         &im.alpha[size_t((y - oy) * im.width + (x0 - ox))], x1 - x0,
                                         win32::SolidPixel(color));
            }
            auto bitmap = win32::FindAs<win32::BitmapObject>(m.bitmap, win32::ObjectKind::Bitmap);
            win32::CompositeGlyphs(*bitmap, glyphs, text, length, c.x, c.y, color, c.clip);
            int differ = 0;
            for (int i = 0; i < w * h; ++i) differ += m.bits[i] != want[size_t(i)];
            EXPECT_EQ(differ, 0);
            SelectObject(m.dc, old);
            DeleteObject(font);
        }
}

void Keep(HDC, const win32::DrawEvent &e, void *data) {
    static_cast<std::vector<win32::DrawEvent> *>(data)->push_back(e);
}

// Past the size glyph images are kept to, a bitmap and any other cairo target
// draw the same outlines: the same pixels and the same trace, just below
// the limit and far above it.
TEST(TextCompositing, AboveTheImagedSizeBitmapsAndOtherTargetsDrawTheSameOutlines) {
    for (LONG height : {static_cast<LONG>(-win32::kMaxImagedPpem) - 1, -3000, -65535}) {
        SCOPED_TRACE(height);
        std::vector<win32::DrawEvent> events;
        win32::SetDrawTraceHook(Keep, &events);
        HFONT font = MakeFont("Times New Roman Bold", height);
        // The foot of the H's first stem, on a baseline across the bitmap.
        const int x = static_cast<int>(height * 0.2), y = 150;

        MemoryDc m(400, 300);
        SelectObject(m.dc, font);
        SetTextAlign(m.dc, TA_BASELINE);
        ASSERT_TRUE(TextOutA(m.dc, x, y, "Hg", 2));
        SelectObject(m.dc, GetStockObject(SYSTEM_FONT));

        HDC other = win32::CreateDeviceContext(
            win32::DeviceInfo{win32::DeviceKind::Display, m.width, m.height, 96, 96, 254, 127});
        cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, m.width, m.height);
        cairo_t *cr = cairo_create(s);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        win32::SetDeviceTarget(other, cr);
        SelectObject(other, font);
        SetTextAlign(other, TA_BASELINE);
        ASSERT_TRUE(TextOutA(other, x, y, "Hg", 2));
        SelectObject(other, GetStockObject(SYSTEM_FONT));
        cairo_surface_flush(s);
        win32::SetDrawTraceHook(nullptr, nullptr);

        const uint32_t *drawn = reinterpret_cast<const uint32_t *>(cairo_image_surface_get_data(s));
        int inked = 0, differ = 0;
        for (int py = 0; py < m.height; ++py)
            for (int px = 0; px < m.width; ++px) {
                uint32_t want = drawn[py * m.width + px] & 0xFFFFFF;
                inked += want != 0xFFFFFF;
                differ += want != m.Pixel(px, py);
            }
        EXPECT_GT(inked, 1000);
        EXPECT_LT(inked, m.width * m.height - 1000);
        EXPECT_EQ(differ, 0);
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].ppem, -height);
        EXPECT_EQ(events[1].ppem, events[0].ppem);
        EXPECT_EQ(events[1].advance, events[0].advance);
        EXPECT_EQ(events[1].deviceFrom.x, events[0].deviceFrom.x);

        DeleteDC(other);
        cairo_destroy(cr);
        cairo_surface_destroy(s);
        DeleteObject(font);
    }
}

}  // namespace
