// Handles: stock objects, selection, deletion, and what bad handles get.
#include <gtest/gtest.h>

#include <string>

#include "memory_dc.h"
#include "objects.h"

namespace {

// Exercises the life of GDI handles: fetching stock objects, selecting them into contexts,
// deleting them, and using handles that are null, deleted or made up. The rule running through the
// tests is that an object selected into a context cannot be deleted until something else takes its
// place, while stock objects outlast DeleteObject. Later tests apply this to bitmaps, which one
// memory context may hold at a time unless they are stock, then check DIB layout and the deletion
// and reset of contexts.
TEST(Objects, StockObjectsAreStableAndSurviveDeletion) {
    HGDIOBJ font = GetStockObject(SYSTEM_FONT);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(GetStockObject(SYSTEM_FONT), font);
    EXPECT_EQ(GetObjectType(GetStockObject(WHITE_BRUSH)), static_cast<DWORD>(OBJ_BRUSH));
    EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), static_cast<DWORD>(OBJ_PEN));
    EXPECT_TRUE(DeleteObject(font));  // harmless
    EXPECT_EQ(GetObjectType(font), static_cast<DWORD>(OBJ_FONT));
    // Stock numbers have a gap at 9, between NULL_PEN (8) and OEM_FIXED_FONT (10); the other two
    // lie outside the range on either side.
    EXPECT_EQ(GetStockObject(9), nullptr);
    EXPECT_EQ(GetStockObject(-1), nullptr);
    EXPECT_EQ(GetStockObject(1000), nullptr);
}

// What GetObjectType answers for each kind of context (Debian's Wine gdi32
// answers the same for a memory and a screen context).
TEST(Objects, ContextsAnswerTheirKindOfContext) {
    struct Case {
        win32::DeviceKind device;
        bool compatible;  // a memory context made compatible with it
        DWORD type;
    };
    const Case cases[] = {
        {win32::DeviceKind::Display, true, OBJ_MEMDC},
        {win32::DeviceKind::Printer, true, OBJ_MEMDC},
        {win32::DeviceKind::Display, false, OBJ_DC},
        {win32::DeviceKind::Printer, false, OBJ_DC},
    };
    for (const Case &c : cases) {
        HDC device = win32::CreateDeviceContext(win32::DeviceInfo{c.device, 960, 480, 96, 96, 254, 127});
        HDC dc = c.compatible ? CreateCompatibleDC(device) : device;
        EXPECT_EQ(GetObjectType(dc), c.type) << "device kind " << static_cast<int>(c.device);
        if (dc != device) DeleteDC(dc);
        DeleteDC(device);
        EXPECT_EQ(GetObjectType(dc), 0u);  // deleted
    }
}

TEST(Objects, SelectReturnsThePreviousObjectOfThatKind) {
    MemoryDc m;
    HFONT font = MakeFont("Times New Roman", -16);
    HGDIOBJ stock = GetStockObject(SYSTEM_FONT);
    EXPECT_EQ(SelectObject(m.dc, font), stock);
    // A new context starts with the white brush, so that is what the first brush selection hands
    // back; the font chosen just before is not disturbed, since each kind has its own place.
    EXPECT_EQ(SelectObject(m.dc, GetStockObject(BLACK_BRUSH)), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(m.dc, OBJ_FONT), font);
    EXPECT_FALSE(DeleteObject(font));  // still selected
    // Selecting the stock font again returns the test's font and releases it, which is why the
    // deletion refused a moment ago now succeeds.
    EXPECT_EQ(SelectObject(m.dc, stock), font);
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_FALSE(DeleteObject(font));  // already gone
    EXPECT_EQ(GetObjectType(font), 0u);
}

TEST(Objects, DeletedAndMadeUpHandlesAreRefused) {
    MemoryDc m;
    HFONT font = MakeFont("Times New Roman", -16);
    DeleteObject(font);
    HFONT bogus = reinterpret_cast<HFONT>(static_cast<uintptr_t>(0x12345));
    // Three ways to be invalid: deleted, never issued, and null. Each must get the failure value
    // from select, delete and query alike.
    for (HGDIOBJ bad : {static_cast<HGDIOBJ>(font), static_cast<HGDIOBJ>(bogus), HGDIOBJ{}}) {
        EXPECT_EQ(SelectObject(m.dc, bad), nullptr);
        EXPECT_FALSE(DeleteObject(bad));
        LOGFONTA lf;
        EXPECT_EQ(GetObjectA(bad, sizeof lf, &lf), 0);
    }
    // The refused selections must leave the context's current font as it was.
    EXPECT_EQ(GetCurrentObject(m.dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
    // A new object never answers to the old handle of a freed slot.
    HFONT next = MakeFont("Times New Roman", -16);
    EXPECT_NE(next, font);
    EXPECT_EQ(GetObjectType(font), 0u);
    DeleteObject(next);
}

TEST(Objects, BadContextsAreRefusedWithTheFailureValue) {
    HDC gone = CreateCompatibleDC(NULL);
    ASSERT_TRUE(DeleteDC(gone));
    HDC bogus = reinterpret_cast<HDC>(static_cast<uintptr_t>(0xdead000));
    // Null, deleted and invented contexts go through the same calls. The failure value depends on
    // the function: FALSE, 0, null or GDI_ERROR.
    for (HDC dc : {HDC{}, gone, bogus}) {
        POINT p{1, 2};
        SIZE s;
        XFORM x{1, 0, 0, 1, 0, 0};
        TEXTMETRICA tm;
        char name[32];
        EXPECT_FALSE(DeleteDC(dc));
        EXPECT_EQ(SaveDC(dc), 0);
        EXPECT_FALSE(RestoreDC(dc, -1));
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 0);
        EXPECT_EQ(SetMapMode(dc, MM_TWIPS), 0);
        EXPECT_FALSE(SetWindowExtEx(dc, 1, 1, &s));
        EXPECT_FALSE(SetViewportOrgEx(dc, 1, 1, &p));
        EXPECT_EQ(SetGraphicsMode(dc, GM_ADVANCED), 0);
        EXPECT_FALSE(SetWorldTransform(dc, &x));
        EXPECT_FALSE(ModifyWorldTransform(dc, NULL, MWT_IDENTITY));
        EXPECT_FALSE(DPtoLP(dc, &p, 1));
        EXPECT_FALSE(LPtoDP(dc, &p, 1));
        // The point has been handed to SetViewportOrgEx, DPtoLP and LPtoDP by now; an x still at 1
        // shows that the refused calls did not write to it.
        EXPECT_EQ(p.x, 1);
        EXPECT_EQ(SelectObject(dc, GetStockObject(SYSTEM_FONT)), nullptr);
        EXPECT_FALSE(GetTextMetricsA(dc, &tm));
        EXPECT_EQ(GetTextFaceA(dc, sizeof name, name), 0);
        EXPECT_EQ(SetBkMode(dc, TRANSPARENT), 0);
        // Zero cannot signal failure here, because it is a real alignment (TA_LEFT with TA_TOP),
        // so the error value is GDI_ERROR.
        EXPECT_EQ(SetTextAlign(dc, TA_BOTTOM), static_cast<UINT>(GDI_ERROR));
        EXPECT_FALSE(TextOutA(dc, 0, 0, "x", 1));
        EXPECT_FALSE(MoveToEx(dc, 0, 0, NULL));
        EXPECT_FALSE(LineTo(dc, 1, 1));
        EXPECT_FALSE(PatBlt(dc, 0, 0, 1, 1, WHITENESS));
        if (dc) {  // null means the screen
            EXPECT_EQ(CreateCompatibleDC(dc), nullptr);
        }
    }
    EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(gone)));
}

TEST(Objects, BadArgumentsAreRefused) {
    MemoryDc m;
    EXPECT_EQ(CreateFontIndirectA(NULL), nullptr);
    EXPECT_FALSE(GetTextMetricsA(m.dc, NULL));
    EXPECT_FALSE(TextOutA(m.dc, 0, 0, NULL, 3));
    EXPECT_FALSE(TextOutA(m.dc, 0, 0, "abc", -1));
    // With a length of 0 there is no text to read, so the null pointer is acceptable, unlike the
    // call above with length 3.
    EXPECT_TRUE(TextOutA(m.dc, 0, 0, NULL, 0));
    EXPECT_FALSE(DPtoLP(m.dc, NULL, 1));
    EXPECT_FALSE(SetWorldTransform(m.dc, NULL));
    // SetBkMode returns the previous mode, which is TRANSPARENT (1) or OPAQUE (2), so 0 can only
    // mean refusal.
    EXPECT_EQ(SetBkMode(m.dc, 7), 0);
    // A DC is not a GDI object to DeleteObject, nor something to select.
    EXPECT_FALSE(DeleteObject(m.reference));
    EXPECT_EQ(SelectObject(m.dc, m.reference), nullptr);
}

TEST(Objects, FaceNameThatFillsTheFieldIsTerminated) {
    LOGFONTA lf;
    // Fills all 32 bytes of lfFaceName with no terminator among them. The stored name must come
    // back as 31 characters, the last byte having become the terminator.
    std::memset(&lf, 'A', sizeof lf);
    HFONT font = CreateFontIndirectA(&lf);
    LOGFONTA back;
    ASSERT_EQ(GetObjectA(font, sizeof back, &back), static_cast<int>(sizeof back));
    EXPECT_EQ(std::strlen(back.lfFaceName), 31u);
    // A null buffer asks only for the size needed.
    EXPECT_EQ(GetObjectA(font, 0, NULL), static_cast<int>(sizeof back));
    DeleteObject(font);
}

TEST(Bitmaps, OneMemoryContextAtATime) {
    MemoryDc m;
    HDC other = CreateCompatibleDC(m.reference);
    EXPECT_EQ(SelectObject(other, m.bitmap), nullptr);
    EXPECT_FALSE(DeleteObject(m.bitmap));                     // selected into m.dc
    EXPECT_EQ(SelectObject(m.reference, m.bitmap), nullptr);  // not a memory context
    DeleteDC(other);
}

// A new memory context holds the stock 1 x 1 one-bit bitmap, as gdi32 under
// Wine answers: the same handle in every context, selected back before the
// context goes, and a DeleteObject on it that succeeds and changes nothing.
TEST(Bitmaps, NewMemoryContextsHoldTheStockOneBitBitmap) {
    HDC first = CreateCompatibleDC(NULL), second = CreateCompatibleDC(NULL);
    HGDIOBJ stock = GetCurrentObject(first, OBJ_BITMAP);
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(GetCurrentObject(second, OBJ_BITMAP), stock);
    EXPECT_EQ(GetObjectType(stock), static_cast<DWORD>(OBJ_BITMAP));
    BITMAP bm;
    std::memset(&bm, 0x55, sizeof bm);
    EXPECT_EQ(GetObjectA(stock, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 1);
    EXPECT_EQ(bm.bmHeight, 1);
    EXPECT_EQ(bm.bmWidthBytes, 2);
    EXPECT_EQ(bm.bmPlanes, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    EXPECT_EQ(bm.bmBits, nullptr);

    // A bitmap compatible with such a context is one-bit too.
    HBITMAP bitmap = CreateCompatibleBitmap(first, 4, 4);
    ASSERT_NE(bitmap, nullptr);
    GetObjectA(bitmap, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 4);
    EXPECT_EQ(bm.bmBitsPixel, 1);

    EXPECT_EQ(SelectObject(first, bitmap), stock);
    EXPECT_EQ(GetCurrentObject(first, OBJ_BITMAP), bitmap);
    EXPECT_EQ(SelectObject(second, bitmap), nullptr);  // one context at a time
    EXPECT_TRUE(DeleteObject(stock));                  // does nothing
    EXPECT_EQ(GetObjectType(stock), static_cast<DWORD>(OBJ_BITMAP));
    EXPECT_EQ(SelectObject(second, stock), stock);  // already there: any number of contexts
    EXPECT_EQ(SelectObject(first, stock), bitmap);
    EXPECT_TRUE(DeleteObject(bitmap));
    // Holding it, a context draws nowhere and says so by nothing worse.
    EXPECT_TRUE(TextOutA(first, 0, 0, "x", 1));
    EXPECT_TRUE(PatBlt(first, 0, 0, 1, 1, BLACKNESS));
    EXPECT_TRUE(DeleteDC(first));
    EXPECT_TRUE(DeleteDC(second));
    MemoryDc m;  // a context that is no memory context takes no bitmap
    EXPECT_EQ(SelectObject(m.reference, stock), nullptr);
}

// What CreateCompatibleBitmap makes, as gdi32 under Wine answers: the kind
// of bitmap the memory context holds, the screen's colour elsewhere, and
// the 1 x 1 one-bit bitmap for a size without pixels. A memory context's
// BITSPIXEL is the screen's whatever it holds.
TEST(Bitmaps, CompatibleBitmapsTakeTheContextsKind) {
    HDC screen =
        win32::CreateDeviceContext(win32::DeviceInfo{win32::DeviceKind::Display, 64, 64, 96, 96, 17, 17});
    HDC memory = CreateCompatibleDC(screen);
    auto bits = [](HBITMAP b, LONG *widthBytes = nullptr) {
        BITMAP bm{};
        EXPECT_EQ(GetObjectA(b, sizeof bm, &bm), int(sizeof bm));
        if (widthBytes) *widthBytes = bm.bmWidthBytes;
        return int(bm.bmBitsPixel);
    };
    LONG widthBytes;
    HBITMAP mono = CreateCompatibleBitmap(memory, 17, 3);
    EXPECT_EQ(bits(mono, &widthBytes), 1);
    EXPECT_EQ(widthBytes, 4);  // whole 16-bit words a row
    HBITMAP colour = CreateCompatibleBitmap(screen, 8, 8);
    EXPECT_EQ(bits(colour), 32);
    EXPECT_EQ(GetDeviceCaps(memory, BITSPIXEL), 32);
    HGDIOBJ stock = SelectObject(memory, mono);
    HBITMAP again = CreateCompatibleBitmap(memory, 8, 8);
    EXPECT_EQ(bits(again), 1);  // like the one-bit bitmap it holds
    EXPECT_EQ(GetDeviceCaps(memory, BITSPIXEL), 32);
    SelectObject(memory, colour);
    HBITMAP coloured = CreateCompatibleBitmap(memory, 8, 8);
    EXPECT_EQ(bits(coloured), 32);  // like the colour one it holds now
    HBITMAP empty = CreateCompatibleBitmap(screen, 0, 5);
    BITMAP bm{};
    GetObjectA(empty, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 1);
    EXPECT_EQ(bm.bmHeight, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    EXPECT_EQ(CreateCompatibleBitmap(screen, -1, 5), nullptr);
    SelectObject(memory, stock);
    for (HBITMAP b : {mono, colour, again, coloured, empty}) EXPECT_TRUE(DeleteObject(b));
    DeleteDC(memory);
    DeleteDC(screen);
}

// A one-bit bitmap in a memory context, and its pixels.
struct OneBit {
    OneBit() {
        dc = CreateCompatibleDC(NULL);
        bitmap = CreateCompatibleBitmap(dc, 64, 48);
        stock = SelectObject(dc, bitmap);
        object = win32::FindAs<win32::BitmapObject>(bitmap, win32::ObjectKind::Bitmap);
    }
    ~OneBit() {
        SelectObject(dc, stock);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    uint32_t Pixel(int x, int y) const {
        cairo_surface_flush(object->surface);
        return reinterpret_cast<uint32_t *>(object->bits + y * object->stride)[x] & 0xFFFFFF;
    }
    int Greys() const {
        int n = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) n += Pixel(x, y) != 0 && Pixel(x, y) != 0xFFFFFF;
        return n;
    }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ stock;
    win32::BitmapObject *object = nullptr;  // held by the handle table while the bitmap lives
};

// On a one-bit bitmap a pen's and the text's colour are black or white,
// the nearer in brightness, and text has no grey edges.
TEST(Bitmaps, OneBitBitmapsDrawInBlackOrWhite) {
    OneBit m;
    struct {
        COLORREF colour;
        uint32_t drawn;
    } cases[] = {{RGB(200, 200, 200), 0xFFFFFF}, {RGB(100, 100, 100), 0},
                 {RGB(255, 255, 0), 0xFFFFFF},   {RGB(0, 0, 255), 0},
                 {RGB(0, 255, 0), 0xFFFFFF},     {RGB(255, 0, 0), 0}};
    for (const auto &c : cases) {
        PatBlt(m.dc, 0, 0, 64, 48, c.drawn ? BLACKNESS : WHITENESS);
        HPEN pen = CreatePen(PS_SOLID, 3, c.colour);
        HGDIOBJ oldPen = SelectObject(m.dc, pen);
        MoveToEx(m.dc, 10, 10, NULL);
        LineTo(m.dc, 30, 20);
        SetTextColor(m.dc, c.colour);
        SetBkMode(m.dc, TRANSPARENT);
        TextOutA(m.dc, 20, 20, "Wg", 2);
        EXPECT_EQ(m.Pixel(20, 15), c.drawn) << std::hex << c.colour;
        EXPECT_EQ(m.Greys(), 0) << std::hex << c.colour;
        int text = 0;  // the glyphs are there, in the colour's black or white
        for (int y = 20; y < 48; ++y)
            for (int x = 35; x < 64; ++x) text += m.Pixel(x, y) == c.drawn;
        EXPECT_GT(text, 20) << std::hex << c.colour;
        SelectObject(m.dc, oldPen);
        DeleteObject(pen);
    }
}

// A solid brush of another colour than black or white is dithered there,
// as gdi32 under Wine realises it: as many white pixels in 64 as its
// brightness says (red 0.299, green 0.587, blue 0.114), in a pattern fixed
// to the device's origin.
TEST(Bitmaps, OneBitBitmapsDitherBrushes) {
    OneBit m;
    auto fill = [&](COLORREF colour, int x, int y) {
        HBRUSH brush = CreateSolidBrush(colour);
        HGDIOBJ old = SelectObject(m.dc, brush);
        PatBlt(m.dc, 0, 0, 64, 48, WHITENESS);
        PatBlt(m.dc, x, y, 8, 8, PATCOPY);
        SelectObject(m.dc, old);
        DeleteObject(brush);
    };
    auto rows = [&](int x, int y) {
        std::string out;
        for (int j = y; j < y + 8; ++j) {
            for (int i = x; i < x + 8; ++i) out += m.Pixel(i, j) ? 'W' : 'k';
            out += '/';
        }
        return out;
    };
    // Grey 100 at the origin and 3, 5 pixels from it, as Wine draws both.
    fill(RGB(100, 100, 100), 0, 0);
    EXPECT_EQ(rows(0, 0), "kkkWkkkW/WkWkWkWk/kWkkkWkk/WkWkWkWk/kkkWkkkW/WkWkWkWk/kWkWkWkk/WkWkWkWk/");
    fill(RGB(100, 100, 100), 3, 5);
    EXPECT_EQ(rows(3, 5), "kWkWkWkW/WkWkkkWk/kWkWkWkW/WkkkWkkk/kWkWkWkW/kkWkkkWk/kWkWkWkW/WkkkWkkk/");
    EXPECT_EQ(m.Pixel(2, 5), 0xFFFFFFu);  // the fill stays in its box
    struct {
        COLORREF colour;
        int white;
    } counts[] = {{RGB(128, 128, 128), 32}, {RGB(0, 0, 255), 7}, {RGB(0, 255, 0), 38},
                  {RGB(255, 0, 0), 19},     {RGB(1, 1, 1), 0},   {RGB(253, 253, 253), 63}};
    for (const auto &c : counts) {
        fill(c.colour, 0, 0);
        int white = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) white += m.Pixel(x, y) != 0;
        EXPECT_EQ(white, c.white) << std::hex << c.colour;
    }
    EXPECT_EQ(m.Greys(), 0);
}

TEST(Bitmaps, DibSectionsAcceptOnly32BitRgbOfASaneSize) {
    BITMAPINFO info;
    std::memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 4;
    info.bmiHeader.biHeight = 2;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    // Starts as a non-null value, so that finding null after the failure proves the call cleared
    // it.
    void *bits = reinterpret_cast<void *>(1);
    EXPECT_EQ(CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &bits, NULL, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
    // The depth is now an accepted one, which leaves the width as the reason for the next two
    // refusals: first too large, then negative.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biWidth = 100000;
    EXPECT_EQ(CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &bits, NULL, 0), nullptr);
    info.bmiHeader.biWidth = -4;
    EXPECT_EQ(CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &bits, NULL, 0), nullptr);
    EXPECT_EQ(CreateDIBSection(NULL, NULL, DIB_RGB_COLORS, &bits, NULL, 0), nullptr);
}

TEST(Bitmaps, BottomUpDibKeepsTheTopRowLast) {
    HDC dc = CreateCompatibleDC(NULL);
    BITMAPINFO info;
    std::memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 4;
    info.bmiHeader.biHeight = 3;  // bottom-up
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    uint32_t *bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void **>(&bits), NULL, 0);
    ASSERT_NE(bitmap, nullptr);
    SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, 4, 3, WHITENESS);
    PatBlt(dc, 0, 0, 1, 1, BLACKNESS);  // top-left device pixel
    // Rows are stored from the bottom up, so device row 0 of 3 is memory row 2 and its first pixel
    // is at index 2 * 4 = 8. Index 0 is the bottom-left pixel, still white. The mask drops the top
    // byte, which holds no colour.
    EXPECT_EQ(bits[2 * 4] & 0xFFFFFF, 0u);
    EXPECT_EQ(bits[0] & 0xFFFFFF, 0xFFFFFFu);
    // The context goes first because it still holds the bitmap; only then can DeleteObject
    // succeed.
    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(Contexts, DeleteHookRunsOnce) {
    static int calls;
    // A static keeps its value if the test is repeated in one process, so the count is set back to
    // zero on each run.
    calls = 0;
    HDC dc = win32::CreateDeviceContext(
        win32::DeviceInfo{win32::DeviceKind::Printer, 4960, 7016, 600, 600, 210, 297});
    ASSERT_TRUE(win32::IsDeviceContext(dc));
    EXPECT_EQ(win32::GetDeviceInfo(dc)->logPixelsY, 600);
    // The lambda captures nothing; the counter reaches it through the data pointer.
    win32::SetDeviceDeleteHook(
        dc, [](HDC, void *data) { ++*static_cast<int *>(data); }, &calls);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
    // Checked after both deletions, so a hook run again by the refused second one would make this
    // 2.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(win32::IsDeviceContext(dc));
    EXPECT_EQ(win32::GetDeviceInfo(dc), nullptr);
}

TEST(Contexts, ResetPutsBackTheDefaultsAndDropsSavedStates) {
    MemoryDc m;
    HFONT font = MakeFont("Times New Roman", -16);
    SaveDC(m.dc);
    SetMapMode(m.dc, MM_TWIPS);
    SelectObject(m.dc, font);
    win32::ResetDeviceState(m.dc);
    EXPECT_EQ(GetMapMode(m.dc), MM_TEXT);
    EXPECT_EQ(GetCurrentObject(m.dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
    // The state saved before the reset is gone, so there is nothing to go back to.
    EXPECT_FALSE(RestoreDC(m.dc, -1));
    EXPECT_TRUE(DeleteObject(font));  // no longer selected
}

}  // namespace
