// A memory context with a white 32-bit bitmap on a device of chosen size
// and resolution, for tests that draw.
#pragma once
#include <windows.h>

#include <cstring>

#include "device.h"

struct MemoryDc {
    // 960 x 480 pixels at 96 dpi is exactly 254 x 127 mm: one pixel, 15 twips.
    // `dpiY`, when given, is the vertical resolution and `dpi` the horizontal.
    explicit MemoryDc(int width = 960, int height = 480, int dpi = 96, int mmX = 254, int mmY = 127,
                      int dpiY = 0)
        : width(width), height(height) {
        reference = win32::CreateDeviceContext(
            win32::DeviceInfo{win32::DeviceKind::Display, width, height, dpi, dpiY ? dpiY : dpi, mmX, mmY});
        dc = CreateCompatibleDC(reference);
        BITMAPINFO info;
        std::memset(&info, 0, sizeof info);
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void **>(&bits), NULL, 0);
        SelectObject(dc, bitmap);
        PatBlt(dc, 0, 0, width, height, WHITENESS);
    }
    ~MemoryDc() {
        DeleteDC(dc);
        DeleteObject(bitmap);
        DeleteDC(reference);
    }
    // Blue, green, red of a device pixel.
    uint32_t Pixel(int x, int y) const { return bits[y * width + x] & 0xFFFFFF; }
    bool Inked(int x, int y) const {
        uint32_t p = Pixel(x, y);
        return (p & 0xFF) < 128 && ((p >> 8) & 0xFF) < 128 && ((p >> 16) & 0xFF) < 128;
    }
    // Rows [top, bottom) that hold any dark pixel in columns [left, right).
    bool RowsWithInk(int left, int right, int *top, int *bottom) const {
        *top = -1;
        *bottom = -1;
        for (int y = 0; y < height; ++y)
            for (int x = left; x < right; ++x)
                if (Inked(x, y)) {
                    if (*top < 0) *top = y;
                    *bottom = y + 1;
                    break;
                }
        return *top >= 0;
    }
    int width, height;
    HDC reference = nullptr, dc = nullptr;
    HBITMAP bitmap = nullptr;
    uint32_t *bits = nullptr;
};

inline HFONT MakeFont(const char *face, LONG height, LONG weight = 0, LONG width = 0) {
    LOGFONTA lf;
    std::memset(&lf, 0, sizeof lf);
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfWeight = weight;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}
