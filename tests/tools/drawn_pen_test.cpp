// The pen read from the ink: the layer's own advance for lines that fit,
// that start left of the page and that run past its right edge, under a
// world scale, and the page's pixels exactly as they were afterwards.
#include <gtest/gtest.h>
#include <windows.h>
#include <win32/headless.h>

#include <cstring>
#include <vector>

#include "drawn_pen.h"

namespace {

struct Page {
    HDC reference, dc;
    HBITMAP bitmap;
    unsigned char *bits = nullptr;
    int width, height;

    Page(int w, int h) : width(w), height(h) {
        reference = win32::CreateHeadlessDC(w, h, 96, 96, 0, 0);
        dc = CreateCompatibleDC(reference);
        BITMAPINFO info;
        std::memset(&info, 0, sizeof info);
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void *p = nullptr;
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &p, NULL, 0);
        bits = static_cast<unsigned char *>(p);
        SelectObject(dc, bitmap);
        PatBlt(dc, 0, 0, w, h, WHITENESS);
    }
    ~Page() {
        DeleteDC(dc);
        DeleteObject(bitmap);
        DeleteDC(reference);
    }
};

TEST(DrawnPen, ReadsTheLayersAdvanceAndLeavesThePageAsItWas) {
    struct Case {
        int x, y, scale;
        const char *text;
    } cases[] = {
        {10, 40, 1, "This 12.0 point font is 16 pixels high"},
        {-30, 80, 1, "starts left of the page"},
        {300, 120, 1, "runs on past the right edge of the page"},
        {0, 160, 3, "12 pts x 3, 16 units high"},
    };
    Page page(400, 200);
    PagePixels pixels = {page.bits, page.width, page.height, page.width * 4, 4, TRUE};
    LOGFONTA request;
    std::memset(&request, 0, sizeof request);
    request.lfHeight = -16;
    request.lfWeight = FW_BOLD;
    std::strcpy(request.lfFaceName, "Times New Roman");
    HFONT font = CreateFontIndirectA(&request);
    SelectObject(page.dc, font);
    // Something on the page already, to be kept.
    TextOutA(page.dc, 5, 100, "ink to keep", 11);
    DrawnPenBegin(&pixels);
    for (const Case &c : cases) {
        SetGraphicsMode(page.dc, GM_ADVANCED);
        XFORM scale = {static_cast<FLOAT>(c.scale), 0, 0, 1, 0, 0};
        SetWorldTransform(page.dc, &scale);
        SIZE extent;
        GetTextExtentPoint32A(page.dc, c.text, static_cast<int>(std::strlen(c.text)), &extent);
        std::vector<unsigned char> before(page.bits, page.bits + page.width * page.height * 4);
        int advance = -1;
        ASSERT_TRUE(
            DrawnPenAdvance(page.dc, c.x, c.y, c.text, static_cast<int>(std::strlen(c.text)), &advance))
            << c.text;
        EXPECT_EQ(advance, extent.cx * c.scale) << c.text;
        EXPECT_TRUE(std::memcmp(before.data(), page.bits, before.size()) == 0) << c.text;
        EXPECT_FALSE(DrawnPenMeasuring());
    }
    DrawnPenEnd();
    int advance = -1;
    EXPECT_FALSE(DrawnPenAdvance(page.dc, 0, 40, "no page", 7, &advance));
    DeleteObject(SelectObject(page.dc, GetStockObject(SYSTEM_FONT)));
}

}  // namespace
