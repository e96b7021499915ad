/* Device contexts, coordinates, fonts, text and lines (Win32 GDI), on Linux. */
#pragma once

#include "handles.h"

typedef float *PFLOAT;

/* Mapping modes */
#define MM_TEXT        1
#define MM_LOMETRIC    2
#define MM_HIMETRIC    3
#define MM_LOENGLISH   4
#define MM_HIENGLISH   5
#define MM_TWIPS       6
#define MM_ISOTROPIC   7
#define MM_ANISOTROPIC 8

/* Graphics modes and world-transform changes */
#define GM_COMPATIBLE     1
#define GM_ADVANCED       2
#define MWT_IDENTITY      1
#define MWT_LEFTMULTIPLY  2
#define MWT_RIGHTMULTIPLY 3

/* Background modes */
#define TRANSPARENT 1
#define OPAQUE      2

/* Text alignment */
#define TA_NOUPDATECP 0
#define TA_UPDATECP   1
#define TA_LEFT       0
#define TA_RIGHT      2
#define TA_CENTER     6
#define TA_TOP        0
#define TA_BOTTOM     8
#define TA_BASELINE   24
#define TA_RTLREADING 256

#define GDI_ERROR   0xFFFFFFFFL
#define HGDI_ERROR  ((HANDLE)(LONG_PTR)-1)
#define CLR_INVALID 0xFFFFFFFF

/* GetDeviceCaps indices */
#define DRIVERVERSION   0
#define TECHNOLOGY      2
#define HORZSIZE        4
#define VERTSIZE        6
#define HORZRES         8
#define VERTRES         10
#define BITSPIXEL       12
#define PLANES          14
#define NUMBRUSHES      16
#define NUMPENS         18
#define NUMFONTS        22
#define NUMCOLORS       24
#define TEXTCAPS        34
#define RASTERCAPS      38
#define ASPECTX         40
#define ASPECTY         42
#define ASPECTXY        44
#define LOGPIXELSX      88
#define LOGPIXELSY      90
#define PHYSICALWIDTH   110
#define PHYSICALHEIGHT  111
#define PHYSICALOFFSETX 112
#define PHYSICALOFFSETY 113

#define DT_PLOTTER    0
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2

/* Stock objects */
#define WHITE_BRUSH         0
#define LTGRAY_BRUSH        1
#define GRAY_BRUSH          2
#define DKGRAY_BRUSH        3
#define BLACK_BRUSH         4
#define NULL_BRUSH          5
#define HOLLOW_BRUSH        NULL_BRUSH
#define WHITE_PEN           6
#define BLACK_PEN           7
#define NULL_PEN            8
#define OEM_FIXED_FONT      10
#define ANSI_FIXED_FONT     11
#define ANSI_VAR_FONT       12
#define SYSTEM_FONT         13
#define DEVICE_DEFAULT_FONT 14
#define SYSTEM_FIXED_FONT   16
#define DEFAULT_GUI_FONT    17

/* Object types */
#define OBJ_PEN    1
#define OBJ_BRUSH  2
#define OBJ_DC     3
#define OBJ_FONT   6
#define OBJ_BITMAP 7
#define OBJ_MEMDC  10

/* Pens */
#define PS_SOLID 0
#define PS_NULL  5

/* Raster operations for PatBlt */
#define PATCOPY   0x00F00021
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062

/* Font weights */
#define FW_DONTCARE   0
#define FW_THIN       100
#define FW_EXTRALIGHT 200
#define FW_LIGHT      300
#define FW_NORMAL     400
#define FW_REGULAR    400
#define FW_MEDIUM     500
#define FW_SEMIBOLD   600
#define FW_BOLD       700
#define FW_EXTRABOLD  800
#define FW_HEAVY      900

#define ANSI_CHARSET    0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET  2
#define OEM_CHARSET     255

#define OUT_DEFAULT_PRECIS  0
#define OUT_TT_PRECIS       4
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY     0
#define DRAFT_QUALITY       1
#define PROOF_QUALITY       2
#define ANTIALIASED_QUALITY 4

#define DEFAULT_PITCH  0
#define FIXED_PITCH    1
#define VARIABLE_PITCH 2
#define FF_DONTCARE    (0 << 4)
#define FF_ROMAN       (1 << 4)
#define FF_SWISS       (2 << 4)
#define FF_MODERN      (3 << 4)
#define FF_SCRIPT      (4 << 4)
#define FF_DECORATIVE  (5 << 4)

/* tmPitchAndFamily bits: TMPF_FIXED_PITCH set means a variable-pitch font */
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR      0x02
#define TMPF_TRUETYPE    0x04
#define TMPF_DEVICE      0x08

#define LF_FACESIZE 32

typedef struct tagLOGFONTA {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    CHAR lfFaceName[LF_FACESIZE];
} LOGFONTA, *PLOGFONTA, *LPLOGFONTA;

typedef struct tagTEXTMETRICA {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
} TEXTMETRICA, *PTEXTMETRICA, *LPTEXTMETRICA;

typedef struct tagXFORM {
    FLOAT eM11;
    FLOAT eM12;
    FLOAT eM21;
    FLOAT eM22;
    FLOAT eDx;
    FLOAT eDy;
} XFORM, *PXFORM, *LPXFORM;

typedef struct tagLOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;
    COLORREF lopnColor;
} LOGPEN, *LPLOGPEN;

typedef struct tagLOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    ULONG_PTR lbHatch;
} LOGBRUSH, *LPLOGBRUSH;

#define BS_SOLID 0
#define BS_NULL  1

typedef struct tagBITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
} BITMAP, *PBITMAP, *LPBITMAP;

typedef struct tagRGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD;

typedef struct tagBITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER, *PBITMAPINFOHEADER, *LPBITMAPINFOHEADER;

typedef struct tagBITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
} BITMAPINFO, *PBITMAPINFO, *LPBITMAPINFO;

#define BI_RGB         0
#define DIB_RGB_COLORS 0

#define GetRValue(rgb) ((BYTE)(rgb))
#define GetGValue(rgb) ((BYTE)(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) ((BYTE)((rgb) >> 16))
/* Drawn as their low 24 bits: PALETTERGB as its colour, PALETTEINDEX as
   the colour its index reads as, not the palette's entry. */
#define PALETTERGB(r, g, b) (0x02000000 | RGB(r, g, b))
#define PALETTEINDEX(i)     ((COLORREF)(0x01000000 | (DWORD)(WORD)(i)))

/* Every call below that takes a device context fails, with the answer its
   line gives, for a handle that names no context. */

/* Device contexts */
/* A memory context like the reference context (NULL: the screen), without
   a bitmap; NULL for a reference that is no context. */
SP_EXTERN_C HDC WINAPI CreateCompatibleDC(HDC dc);
/* Deletes the context with its saved states; FALSE for no context. */
SP_EXTERN_C BOOL WINAPI DeleteDC(HDC dc);
/* Saves the context's state; the depth of the saved stack (1 for the first
   save), 0 on failure. */
SP_EXTERN_C int WINAPI SaveDC(HDC dc);
/* Restores the state SaveDC answered savedDC for (negative: counted back
   from the most recent), dropping the later ones; FALSE for 0 or a state
   that was not saved. */
SP_EXTERN_C BOOL WINAPI RestoreDC(HDC dc, int savedDC);
/* The device's measure for a GetDeviceCaps index; 0 for an unknown index or
   no context. */
SP_EXTERN_C int WINAPI GetDeviceCaps(HDC dc, int index);

/* Bitmaps */
/* A 32-bit top-down or bottom-up BI_RGB bitmap whose bits *bits points to
   (set to NULL first); NULL for any other format, a section handle, or a
   size that cannot be held. */
SP_EXTERN_C HBITMAP WINAPI CreateDIBSection(HDC dc, const BITMAPINFO *info, UINT usage, void **bits,
                                            HANDLE section, DWORD offset);
/* A zero-filled (black) 32-bit bitmap for the context's device; NULL
   for no context or a size that is not positive or cannot be held. */
SP_EXTERN_C HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height);

/* Coordinates */
/* Sets the mapping mode (MM_*), with the fixed modes' extents; the previous
   mode, 0 for an unknown mode. */
SP_EXTERN_C int WINAPI SetMapMode(HDC dc, int mode);
/* The mapping mode, 0 for no context. */
SP_EXTERN_C int WINAPI GetMapMode(HDC dc);
/* Set the window or viewport extent in MM_ISOTROPIC and MM_ANISOTROPIC
   (ignored, answering TRUE, in the other modes), writing the previous one to
   previous when given; FALSE for a zero extent. */
SP_EXTERN_C BOOL WINAPI SetWindowExtEx(HDC dc, int x, int y, LPSIZE previous);
SP_EXTERN_C BOOL WINAPI SetViewportExtEx(HDC dc, int x, int y, LPSIZE previous);
/* Write the extent to size; FALSE for a NULL size. */
SP_EXTERN_C BOOL WINAPI GetWindowExtEx(HDC dc, LPSIZE size);
SP_EXTERN_C BOOL WINAPI GetViewportExtEx(HDC dc, LPSIZE size);
/* Set the window or viewport origin, writing the previous one to previous
   when given. */
SP_EXTERN_C BOOL WINAPI SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous);
SP_EXTERN_C BOOL WINAPI SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous);
/* Write the origin to point; FALSE for a NULL point. */
SP_EXTERN_C BOOL WINAPI GetWindowOrgEx(HDC dc, LPPOINT point);
SP_EXTERN_C BOOL WINAPI GetViewportOrgEx(HDC dc, LPPOINT point);
/* Sets GM_COMPATIBLE or GM_ADVANCED; the previous mode, 0 for another mode
   or for GM_COMPATIBLE while the world transform is not the identity. */
SP_EXTERN_C int WINAPI SetGraphicsMode(HDC dc, int mode);
/* The graphics mode, 0 for no context. */
SP_EXTERN_C int WINAPI GetGraphicsMode(HDC dc);
/* Sets the world transform; FALSE outside GM_ADVANCED or for a NULL or
   non-invertible transform. */
SP_EXTERN_C BOOL WINAPI SetWorldTransform(HDC dc, const XFORM *xform);
/* Writes the world transform to xform; FALSE for a NULL xform. */
SP_EXTERN_C BOOL WINAPI GetWorldTransform(HDC dc, LPXFORM xform);
/* Resets (MWT_IDENTITY) or composes the world transform with xform (before
   it: MWT_LEFTMULTIPLY, after it: MWT_RIGHTMULTIPLY); FALSE outside
   GM_ADVANCED, for another mode, a NULL xform or a non-invertible result. */
SP_EXTERN_C BOOL WINAPI ModifyWorldTransform(HDC dc, const XFORM *xform, DWORD mode);
/* Convert count points in place between device and logical coordinates,
   rounded; FALSE for a negative count, NULL points or a mapping that cannot
   be inverted. */
SP_EXTERN_C BOOL WINAPI DPtoLP(HDC dc, LPPOINT points, int count);
SP_EXTERN_C BOOL WINAPI LPtoDP(HDC dc, LPPOINT points, int count);

/* Objects */
/* The stock object of the index (*_BRUSH, *_PEN, *_FONT); NULL for another
   index. Deleting one does nothing and answers TRUE. */
SP_EXTERN_C HGDIOBJ WINAPI GetStockObject(int index);
/* Selects a font, pen, brush or (into a memory context only, one context at
   a time) bitmap; the object it replaces (NULL for a memory context's first
   bitmap), NULL on failure. */
SP_EXTERN_C HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);
/* Deletes a font, pen, brush or bitmap; FALSE for no such object or one that
   is selected into a context. */
SP_EXTERN_C BOOL WINAPI DeleteObject(HGDIOBJ object);
/* Copies the object's record (LOGFONTA, LOGPEN, LOGBRUSH, BITMAP), at most
   size bytes, into buffer; the bytes copied, the record's size for a NULL
   buffer, 0 for no such object. */
SP_EXTERN_C int WINAPI GetObjectA(HANDLE object, int size, LPVOID buffer);
/* The object's OBJ_* type, 0 for no such object. */
SP_EXTERN_C DWORD WINAPI GetObjectType(HGDIOBJ object);
/* The selected object of the OBJ_* type; NULL for another type. */
SP_EXTERN_C HGDIOBJ WINAPI GetCurrentObject(HDC dc, UINT type);
/* A PS_SOLID or PS_NULL pen (another style draws solid; a negative width is
   0, one device pixel). */
SP_EXTERN_C HPEN WINAPI CreatePen(int style, int width, COLORREF color);
SP_EXTERN_C HBRUSH WINAPI CreateSolidBrush(COLORREF color);

/* Fonts and text */
/* A font of the record (the face name cut to LF_FACESIZE - 1); NULL for a
   NULL record. Realised when first used on a context. */
SP_EXTERN_C HFONT WINAPI CreateFontIndirectA(const LOGFONTA *font);
/* Writes the selected font's metrics in logical units; FALSE for a NULL
   record or a font that cannot be realised. */
SP_EXTERN_C BOOL WINAPI GetTextMetricsA(HDC dc, LPTEXTMETRICA metrics);
/* Copies the realised face's name, cut to size - 1 bytes; the bytes copied,
   the name's size with its NUL for a NULL name, 0 on failure. */
SP_EXTERN_C int WINAPI GetTextFaceA(HDC dc, int size, LPSTR name);
/* Writes the text's advance and the font's height in logical units; FALSE
   for a NULL size, a negative length or NULL text of some length. */
SP_EXTERN_C BOOL WINAPI GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, LPSIZE size);
/* Sets TRANSPARENT or OPAQUE; the previous mode, 0 for another mode. */
SP_EXTERN_C int WINAPI SetBkMode(HDC dc, int mode);
/* The background mode, 0 for no context. */
SP_EXTERN_C int WINAPI GetBkMode(HDC dc);
/* Set the colour; the previous one, CLR_INVALID for no context. */
SP_EXTERN_C COLORREF WINAPI SetBkColor(HDC dc, COLORREF color);
SP_EXTERN_C COLORREF WINAPI GetBkColor(HDC dc);
SP_EXTERN_C COLORREF WINAPI SetTextColor(HDC dc, COLORREF color);
SP_EXTERN_C COLORREF WINAPI GetTextColor(HDC dc);
/* Set the TA_* alignment; the previous one, GDI_ERROR for no context. */
SP_EXTERN_C UINT WINAPI SetTextAlign(HDC dc, UINT align);
SP_EXTERN_C UINT WINAPI GetTextAlign(HDC dc);
/* Draws length bytes of Windows-1252 text at x, y (or the current position
   with TA_UPDATECP, which it moves on); FALSE for a negative length, NULL
   text of some length or a font that cannot be realised. */
SP_EXTERN_C BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int length);

/* Lines and fills */
/* Moves the current position, writing the previous one to previous when
   given. */
SP_EXTERN_C BOOL WINAPI MoveToEx(HDC dc, int x, int y, LPPOINT previous);
/* Draws from the current position to x, y with the selected pen (nothing
   with PS_NULL) and moves the position there. */
SP_EXTERN_C BOOL WINAPI LineTo(HDC dc, int x, int y);
/* Writes the current position to point; FALSE for a NULL point. */
SP_EXTERN_C BOOL WINAPI GetCurrentPositionEx(HDC dc, LPPOINT point);
/* Fills the rectangle with white (WHITENESS), black (BLACKNESS) or the
   selected brush (PATCOPY; nothing, answering TRUE, with a hollow brush);
   FALSE for another raster operation or PATCOPY without a brush. */
SP_EXTERN_C BOOL WINAPI PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
