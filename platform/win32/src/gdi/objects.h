// GDI objects and the handle table behind every HDC and HGDIOBJ.
//
// A handle is an index and a generation number packed into a pointer-sized
// value, never the address of the object: a stale, deleted or made-up handle
// is looked up, found wanting and refused without touching memory.
#pragma once
#include <windows.h>
#include <cairo.h>

#include <memory>
#include <string>

#include "bitmap_fill.h"

namespace win32 {

enum class ObjectKind { Font, Pen, Brush, Bitmap, Dc };

struct GdiObject {
    explicit GdiObject(ObjectKind k) : kind(k) {}
    virtual ~GdiObject() = default;
    ObjectKind kind;
    bool stock = false;
    int selectedCount = 0;  // contexts whose current state holds it
};

struct FontMatch;  // font_match.h

struct FontObject : GdiObject {
    FontObject() : GdiObject(ObjectKind::Font) {}
    LOGFONTA logFont{};
    // Stock fonts are sized in device pixels at the device's logical
    // resolution, whatever the mapping mode.
    bool deviceSized = false;
    // A stock font's record gives this lfHeight (when not 0), where its
    // realisation asks for the em that fills the cell of the platform's
    // bitmap font in the face that serves it.
    LONG recordHeight = 0;
    // The face that serves this font, found on first use (cached by the mapper).
    const FontMatch *match = nullptr;
};

struct PenObject : GdiObject {
    PenObject() : GdiObject(ObjectKind::Pen) {}
    int style = PS_SOLID;
    int width = 0;  // 0: one device pixel whatever the mapping
    COLORREF color = 0;
};

struct BrushObject : GdiObject {
    BrushObject() : GdiObject(ObjectKind::Brush) {}
    bool hollow = false;
    COLORREF color = 0;
};

struct BitmapObject : GdiObject {
    BitmapObject() : GdiObject(ObjectKind::Bitmap) {}
    ~BitmapObject() override;
    cairo_surface_t *surface = nullptr;  // RGB24 image surface over `bits`
    unsigned char *bits = nullptr;       // owned, 32 bits a pixel
    int width = 0, height = 0, stride = 0;
    int bitsPixel = 32;     // 1: every pixel is black or white
    bool bottomUp = false;  // a DIB with positive biHeight
    bool exposed = false;   // its pixels' address has been handed out
    FillRecord fill;
};

// Whether a cairo surface is a one-bit bitmap's: drawing through cairo
// there is aliased, in black or white.
bool IsMonochromeSurface(cairo_surface_t *surface);

// Registers an object and returns its new handle.
void *AddObject(std::shared_ptr<GdiObject> object);
// The live object behind a handle, or null. The table holds it: the pointer
// stays good until the handle is removed, and costs no reference count.
GdiObject *FindObject(const void *handle);
// The same, shared, for a holder that may outlive the handle (a selection).
std::shared_ptr<GdiObject> ShareObject(const void *handle);
// Removes a handle from the table; the object lives on while a context holds it.
bool RemoveObject(const void *handle);
// Number of live non-stock objects of a kind (for leak checks in tests).
int CountObjects(ObjectKind kind);

template <class T>
T *FindAs(const void *handle, ObjectKind kind) {
    GdiObject *object = FindObject(handle);
    if (!object || object->kind != kind) return nullptr;
    return static_cast<T *>(object);
}

// The stock 1 x 1 one-bit bitmap that every new memory context holds until
// another is selected. It has no pixels to draw into: a context holding it
// draws nowhere. Selecting it into any number of contexts and deleting it
// are harmless.
HBITMAP DefaultBitmap();

// Colour of a brush, for code that fills with one (false for a hollow brush
// or a handle that is not a brush).
bool GetBrushColor(HBRUSH brush, COLORREF *color);

}  // namespace win32
