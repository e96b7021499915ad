/* Text at an angle, as a system draws it: prints one tab-separated line a
   case, for "Times New Roman" 40 pixels to the em written on a white 32-bit
   bitmap of 400 x 400 from (200, 200):
     ink NAME L T R B        the box of the pixels darker than mid-grey
     box NAME L T R B        OPAQUE: the box of every pixel not white
     cp NAME X Y             the current position after TA_UPDATECP text
     extent NAME CX CY       GetTextExtentPoint32A
   NAME is mode (esc: GM_COMPATIBLE turned by lfEscapement, world:
   GM_ADVANCED turned by the world transform, adv: GM_ADVANCED turned by
   lfEscapement and lfOrientation), angle in degrees, alignment. The same
   source is built for Windows (run under Wine) and on the Linux layer.
     text_angle_helper [PAGE.bmp]
   With a file name it draws a page of turned text into that file instead,
   a small cross at each reference point, for a look at it. */
#include <windows.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#define SIDE   400
#define SAMPLE "Hxg"

static HDC dc;
static DWORD *bits;

static void Clear(void) { PatBlt(dc, 0, 0, SIDE, SIDE, WHITENESS); }

/* The box of the pixels that pass: dark ones, or any not white. */
static void Box(const char *kind, const char *name, int anyColour) {
    int l = SIDE, t = SIDE, r = -1, b = -1, x, y;
    for (y = 0; y < SIDE; ++y) {
        for (x = 0; x < SIDE; ++x) {
            DWORD p = bits[y * SIDE + x] & 0xFFFFFF;
            int red = (int)((p >> 16) & 255), green = (int)((p >> 8) & 255), blue = (int)(p & 255);
            int pass = anyColour ? p != 0xFFFFFF : (red + green + blue) < 3 * 128;
            if (!pass) continue;
            if (x < l) l = x;
            if (x > r) r = x;
            if (y < t) t = y;
            if (y > b) b = y;
        }
    }
    if (r < 0)
        printf("%s\t%s\tnone\n", kind, name);
    else
        printf("%s\t%s\t%d\t%d\t%d\t%d\n", kind, name, l, t, r + 1, b + 1);
}

/* Selects a font turned by `escapement` and `orientation` (tenths of a
   degree); the previous font is deleted. */
static HFONT font;
static void Font(int escapement, int orientation) {
    LOGFONTA lf;
    HFONT made;
    memset(&lf, 0, sizeof lf);
    lf.lfHeight = -40;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    strcpy(lf.lfFaceName, "Times New Roman");
    made = CreateFontIndirectA(&lf);
    SelectObject(dc, made);
    if (font) DeleteObject(font);
    font = made;
}

/* GM_COMPATIBLE and no turn, or GM_ADVANCED turned counter-clockwise on the
   screen by `degrees` about the text's reference point. */
static void World(int advanced, int degrees) {
    XFORM x;
    double a = degrees * 3.14159265358979323846 / 180;
    SetGraphicsMode(dc, GM_ADVANCED);
    x.eM11 = (FLOAT)cos(a);
    x.eM12 = (FLOAT)-sin(a);
    x.eM21 = (FLOAT)sin(a);
    x.eM22 = (FLOAT)cos(a);
    /* Turned about (200, 200): the reference point stays there. */
    x.eDx = (FLOAT)(200 - 200 * x.eM11 - 200 * x.eM21);
    x.eDy = (FLOAT)(200 - 200 * x.eM12 - 200 * x.eM22);
    if (!advanced) {
        ModifyWorldTransform(dc, NULL, MWT_IDENTITY);
        SetGraphicsMode(dc, GM_COMPATIBLE);
        return;
    }
    SetWorldTransform(dc, &x);
}

static const int kAngles[] = {0, 90, 180, 270, 30};
static const struct {
    UINT align;
    const char *name;
} kAligns[] = {
    {TA_LEFT | TA_TOP, "left-top"},
    {TA_CENTER | TA_TOP, "center-top"},
    {TA_RIGHT | TA_TOP, "right-top"},
    {TA_LEFT | TA_BASELINE, "left-baseline"},
    {TA_CENTER | TA_BASELINE, "center-baseline"},
    {TA_RIGHT | TA_BASELINE, "right-baseline"},
    {TA_LEFT | TA_BOTTOM, "left-bottom"},
    {TA_CENTER | TA_BOTTOM, "center-bottom"},
    {TA_RIGHT | TA_BOTTOM, "right-bottom"},
};
static const char *kModes[] = {"esc", "world", "adv"};

/* Makes the context draw text turned by `degrees` in the given way. */
static void Turn(int mode, int degrees) {
    World(mode == 1, mode == 1 ? degrees : 0);
    if (mode == 2) SetGraphicsMode(dc, GM_ADVANCED);
    Font(mode == 1 ? 0 : degrees * 10, mode == 1 ? 0 : degrees * 10);
}

/* A page of turned text, written as a 32-bit BMP file. */
static void Mark(int x, int y) {
    MoveToEx(dc, x - 4, y, NULL);
    LineTo(dc, x + 5, y);
    MoveToEx(dc, x, y - 4, NULL);
    LineTo(dc, x, y + 5);
}

static int Page(const char *path) {
    static const int angles[] = {0, 30, 90, 150, 180, 270, 330};
    unsigned char file[14];
    unsigned long offset = 14 + sizeof(BITMAPINFOHEADER), size = offset + SIDE * SIDE * 4;
    FILE *out;
    int i;
    Clear();
    SetBkMode(dc, TRANSPARENT);
    for (i = 0; i < (int)(sizeof angles / sizeof angles[0]); ++i) {
        LOGFONTA lf;
        HFONT made;
        memset(&lf, 0, sizeof lf);
        lf.lfHeight = -18;
        lf.lfEscapement = lf.lfOrientation = angles[i] * 10;
        lf.lfUnderline = i % 2;
        strcpy(lf.lfFaceName, "Times New Roman");
        made = CreateFontIndirectA(&lf);
        SelectObject(dc, made);
        SetTextAlign(dc, i % 3 == 0   ? TA_LEFT | TA_BASELINE
                         : i % 3 == 1 ? TA_CENTER | TA_TOP
                                      : TA_RIGHT | TA_BOTTOM);
        SetBkMode(dc, i == 3 ? OPAQUE : TRANSPARENT);
        SetBkColor(dc, RGB(255, 220, 120));
        TextOutA(dc, 200, 200, "Escapement text", 15);
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(made);
    }
    Mark(200, 200);
    /* A world turn of 45 degrees, and a line in GM_ADVANCED whose
       characters stand a quarter turn from it. */
    Font(0, 0);
    World(1, 45);
    SetTextAlign(dc, TA_LEFT | TA_BASELINE);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(180, 220, 255));
    TextOutA(dc, 200, 200, "World 45", 8);
    World(0, 0);
    SetGraphicsMode(dc, GM_ADVANCED);
    Font(0, 900);
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, 20, 390, "Hxg", 3);
    SetGraphicsMode(dc, GM_COMPATIBLE);
    Mark(20, 390);
    out = fopen(path, "wb");
    if (!out) return 1;
    /* The file header: "BM", the file's size, 0, the pixels' offset. */
    memset(file, 0, sizeof file);
    file[0] = 'B';
    file[1] = 'M';
    for (i = 0; i < 4; ++i) {
        file[2 + i] = (unsigned char)(size >> (8 * i));
        file[10 + i] = (unsigned char)(offset >> (8 * i));
    }
    fwrite(file, sizeof file, 1, out);
    {
        BITMAPINFOHEADER header;
        memset(&header, 0, sizeof header);
        header.biSize = sizeof header;
        header.biWidth = SIDE;
        header.biHeight = -SIDE;
        header.biPlanes = 1;
        header.biBitCount = 32;
        header.biCompression = BI_RGB;
        fwrite(&header, sizeof header, 1, out);
    }
    fwrite(bits, 4, SIDE * SIDE, out);
    return fclose(out) == 0 ? 0 : 1;
}

int main(int argc, char **argv) {
    BITMAPINFO info;
    void *pixels = NULL;
    HBITMAP bitmap;
    char name[80];
    int m, a, k;
    SIZE size;
    POINT cp;
    dc = CreateCompatibleDC(NULL);
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = SIDE;
    info.bmiHeader.biHeight = -SIDE;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, NULL, 0);
    if (!bitmap || !pixels) return 2;
    SelectObject(dc, bitmap);
    bits = (DWORD *)pixels;
    SetTextColor(dc, RGB(0, 0, 0));
    if (argc > 1) return Page(argv[1]);

    for (m = 0; m < 3; ++m) {
        for (a = 0; a < (int)(sizeof kAngles / sizeof kAngles[0]); ++a) {
            Turn(m, kAngles[a]);
            SetBkMode(dc, TRANSPARENT);
            for (k = 0; k < (int)(sizeof kAligns / sizeof kAligns[0]); ++k) {
                SetTextAlign(dc, kAligns[k].align);
                Clear();
                TextOutA(dc, 200, 200, SAMPLE, 3);
                sprintf(name, "%s %d %s", kModes[m], kAngles[a], kAligns[k].name);
                Box("ink", name, 0);
            }
            /* The background box turns with the text. */
            SetBkMode(dc, OPAQUE);
            SetBkColor(dc, RGB(255, 0, 0));
            SetTextAlign(dc, TA_LEFT | TA_BASELINE);
            Clear();
            TextOutA(dc, 200, 200, SAMPLE, 3);
            sprintf(name, "%s %d opaque", kModes[m], kAngles[a]);
            Box("box", name, 1);
            /* The current position moves along the turned baseline. */
            SetBkMode(dc, TRANSPARENT);
            for (k = 0; k < 2; ++k) {
                SetTextAlign(dc, TA_UPDATECP | (k ? TA_RIGHT : TA_LEFT));
                MoveToEx(dc, 200, 200, NULL);
                TextOutA(dc, 0, 0, SAMPLE, 3);
                GetCurrentPositionEx(dc, &cp);
                sprintf(name, "%s %d %s", kModes[m], kAngles[a], k ? "right" : "left");
                printf("cp\t%s\t%ld\t%ld\n", name, (long)cp.x, (long)cp.y);
            }
            SetTextAlign(dc, TA_LEFT | TA_TOP);
            GetTextExtentPoint32A(dc, SAMPLE, 3, &size);
            sprintf(name, "%s %d", kModes[m], kAngles[a]);
            printf("extent\t%s\t%ld\t%ld\n", name, (long)size.cx, (long)size.cy);
        }
    }
    /* GM_ADVANCED with the characters a quarter turn from the baseline. */
    World(0, 0);
    SetGraphicsMode(dc, GM_ADVANCED);
    Font(900, 0);
    GetTextExtentPoint32A(dc, SAMPLE, 3, &size);
    printf("extent\tadv esc 90 orient 0\t%ld\t%ld\n", (long)size.cx, (long)size.cy);
    Font(0, 900);
    GetTextExtentPoint32A(dc, SAMPLE, 3, &size);
    printf("extent\tadv esc 0 orient 90\t%ld\t%ld\n", (long)size.cx, (long)size.cy);
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_LEFT | TA_BASELINE);
    Clear();
    TextOutA(dc, 200, 200, SAMPLE, 3);
    Box("ink", "adv esc 0 orient 90 left-baseline", 0);
    Font(900, 0);
    Clear();
    TextOutA(dc, 200, 200, SAMPLE, 3);
    Box("ink", "adv esc 90 orient 0 left-baseline", 0);
    /* GM_ADVANCED under world transforms that turn an axis over, about
       (200, 200): the glyphs turned over with it. */
    {
        static const XFORM flips[2] = {{1, 0, 0, -1, 0, 400}, {-1, 0, 0, 1, 400, 0}};
        static const char *names[2] = {"adv flip y left-baseline", "adv flip x left-baseline"};
        for (k = 0; k < 2; ++k) {
            SetWorldTransform(dc, &flips[k]);
            Font(0, 0);
            Clear();
            TextOutA(dc, 200, 200, SAMPLE, 3);
            Box("ink", names[k], 0);
        }
        ModifyWorldTransform(dc, NULL, MWT_IDENTITY);
    }
    SetGraphicsMode(dc, GM_COMPATIBLE);
    Font(900, 0);
    GetTextExtentPoint32A(dc, SAMPLE, 3, &size);
    printf("extent\tesc 90 orient 0\t%ld\t%ld\n", (long)size.cx, (long)size.cy);

    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return 0;
}
