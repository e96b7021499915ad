/* The pixels LineTo inks on a white 32-bit bitmap: one tab-separated line a
   case, its name ("MODE wWIDTH X0,Y0-X1,Y1", in logical units) and then
   every pixel that is not white, as " x,y" in device pixels, row by row.
   MODE is "text" (MM_TEXT), "x2" (MM_ANISOTROPIC, one logical unit two
   device pixels) or "x1.5" (two units three pixels: pen widths round). Built for Windows, run under Wine, and
   for Linux on the layer: line_pixels.py compares the two. */
#include <windows.h>
#include <stdio.h>
#include <string.h>

#define SIDE 64

static DWORD *bits;
static HDC dc;

static void Line(const char *mode, int width, int x0, int y0, int x1, int y1) {
    HPEN pen = CreatePen(PS_SOLID, width, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(dc, pen);
    int x, y;
    PatBlt(dc, 0, 0, SIDE, SIDE, WHITENESS);
    MoveToEx(dc, x0, y0, NULL);
    LineTo(dc, x1, y1);
    SelectObject(dc, old);
    DeleteObject(pen);
    printf("%s w%d %d,%d-%d,%d\t", mode, width, x0, y0, x1, y1);
    for (y = 0; y < SIDE; ++y)
        for (x = 0; x < SIDE; ++x)
            if ((bits[y * SIDE + x] & 0xFFFFFF) != 0xFFFFFF) printf(" %d,%d", x, y);
    printf("\n");
}

/* Lines from (30, 30) (logical) to each of these offsets. */
static const int Ends[][2] = {{10, 0}, {-10, 0},  {0, 10}, {0, -10}, {8, 8}, {-8, -8}, {8, -8}, {-8, 8},
                              {10, 4}, {-10, -4}, {4, 10}, {-4, 10}, {6, 2}, {2, -6},  {0, 0}};

int main(void) {
    BITMAPINFO info;
    HBITMAP bitmap;
    int w, dx, dy, i, n = (int)(sizeof Ends / sizeof Ends[0]);
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = SIDE;
    info.bmiHeader.biHeight = -SIDE;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc = CreateCompatibleDC(NULL);
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, (void **)&bits, NULL, 0);
    if (!dc || !bitmap) return 1;
    SelectObject(dc, bitmap);
    /* One-pixel lines in every direction up to 9 pixels away. */
    for (w = 0; w <= 1; ++w)
        for (dx = -9; dx <= 9; ++dx)
            for (dy = -9; dy <= 9; ++dy) Line("text", w, 30, 30, 30 + dx, 30 + dy);
    for (w = 2; w <= 15; ++w) Line("text", w, 30, 30, 30, 30); /* the dot a wide pen makes */
    for (w = 2; w <= 4; ++w)
        for (i = 0; i < n; ++i) Line("text", w, 30, 30, 30 + Ends[i][0], 30 + Ends[i][1]);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 1, 1, NULL);
    SetViewportExtEx(dc, 2, 2, NULL);
    for (w = 0; w <= 4; ++w)
        for (i = 0; i < n; ++i) Line("x2", w, 15, 15, 15 + Ends[i][0] / 2, 15 + Ends[i][1] / 2);
    SetWindowExtEx(dc, 2, 2, NULL);
    SetViewportExtEx(dc, 3, 3, NULL);
    for (w = 0; w <= 4; ++w)
        for (i = 0; i < n; ++i) Line("x1.5", w, 20, 20, 20 + Ends[i][0], 20 + Ends[i][1]);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteDC(dc);
    DeleteObject(bitmap);
    return 0;
}
