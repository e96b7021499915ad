// The handle table, the stock objects and the object calls that do not need
// a device context.
#include "objects.h"

#include "dc.h"
#include "font_face.h"
#include "font_match.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace win32 {

namespace {

struct Slot {
    std::shared_ptr<GdiObject> object;
    uint32_t generation = 1;
};

// Handle value = (index + 1) * 4096 + (generation mod 4096): never 0, never
// a dereferenceable address, and a freed slot's old handles stop matching.
constexpr uintptr_t kGenerations = 4096;

std::vector<Slot> &Slots() {
    static std::vector<Slot> slots;
    return slots;
}

std::vector<size_t> &FreeSlots() {
    static std::vector<size_t> free;
    return free;
}

bool Decode(const void *handle, size_t *index) {
    auto value = reinterpret_cast<uintptr_t>(handle);
    if (value < kGenerations) return false;
    size_t i = value / kGenerations - 1;
    auto &slots = Slots();
    if (i >= slots.size() || !slots[i].object) return false;
    if ((slots[i].generation % kGenerations) != value % kGenerations) return false;
    *index = i;
    return true;
}

}  // namespace

BitmapObject::~BitmapObject() {
    if (surface) cairo_surface_destroy(surface);
    std::free(bits);
}

void *AddObject(std::shared_ptr<GdiObject> object) {
    auto &slots = Slots();
    auto &free = FreeSlots();
    size_t i;
    if (!free.empty()) {
        i = free.back();
        free.pop_back();
    } else {
        i = slots.size();
        slots.emplace_back();
    }
    slots[i].object = std::move(object);
    uintptr_t value = (i + 1) * kGenerations + slots[i].generation % kGenerations;
    return reinterpret_cast<void *>(value);
}

GdiObject *FindObject(const void *handle) {
    size_t i;
    if (!Decode(handle, &i)) return nullptr;
    return Slots()[i].object.get();
}

std::shared_ptr<GdiObject> ShareObject(const void *handle) {
    size_t i;
    if (!Decode(handle, &i)) return nullptr;
    return Slots()[i].object;
}

bool RemoveObject(const void *handle) {
    size_t i;
    if (!Decode(handle, &i)) return false;
    auto &slot = Slots()[i];
    slot.object.reset();
    ++slot.generation;
    FreeSlots().push_back(i);
    return true;
}

int CountObjects(ObjectKind kind) {
    int n = 0;
    for (auto &slot : Slots())
        if (slot.object && !slot.object->stock && slot.object->kind == kind) ++n;
    return n;
}

bool GetBrushColor(HBRUSH brush, COLORREF *color) {
    auto b = FindAs<BrushObject>(brush, ObjectKind::Brush);
    if (!b || b->hollow) return false;
    if (color) *color = b->color;
    return true;
}

namespace {

constexpr int kStockCount = DEFAULT_GUI_FONT + 1;

std::shared_ptr<GdiObject> MakeStockFont(const char *face, LONG height, LONG weight, BYTE pitch) {
    auto f = std::make_shared<FontObject>();
    f->logFont.lfHeight = height;
    f->logFont.lfWeight = weight;
    f->logFont.lfPitchAndFamily = pitch;
    std::strncpy(f->logFont.lfFaceName, face, LF_FACESIZE - 1);
    f->deviceSized = true;
    return f;
}

// The platform's bitmap fonts have cells of fixed heights: asked for a
// record of 12, they answer with a cell of 13 pixels at 96 dpi. An outline
// face fills such a cell with the largest em whose rounded ascent and
// descent fit in it.
std::shared_ptr<GdiObject> MakeBitmapStockFont(const char *face, LONG record, int cell, BYTE pitch) {
    auto object = MakeStockFont(face, cell, FW_NORMAL, pitch);
    auto &f = static_cast<FontObject &>(*object);
    f.recordHeight = record;
    const FontMatch *match = MatchFont(f.logFont, true);
    if (!match || !match->face) return object;
    const FontFace &outline = *match->face;
    for (int em = cell; em >= 1; --em) {
        double perUnit = double(em) / outline.unitsPerEm;
        if (std::lround(outline.winAscent * perUnit) + std::lround(outline.winDescent * perUnit) <= cell) {
            f.logFont.lfHeight = -em;
            break;
        }
    }
    f.match = match;
    return object;
}

std::shared_ptr<GdiObject> MakeStock(int index) {
    auto brush = [](COLORREF c, bool hollow) {
        auto b = std::make_shared<BrushObject>();
        b->color = c;
        b->hollow = hollow;
        return std::shared_ptr<GdiObject>(b);
    };
    auto pen = [](COLORREF c, int style) {
        auto p = std::make_shared<PenObject>();
        p->color = c;
        p->style = style;
        return std::shared_ptr<GdiObject>(p);
    };
    switch (index) {
    case WHITE_BRUSH: return brush(RGB(255, 255, 255), false);
    case LTGRAY_BRUSH: return brush(RGB(192, 192, 192), false);
    case GRAY_BRUSH: return brush(RGB(128, 128, 128), false);
    case DKGRAY_BRUSH: return brush(RGB(64, 64, 64), false);
    case BLACK_BRUSH: return brush(RGB(0, 0, 0), false);
    case NULL_BRUSH: return brush(0, true);
    case WHITE_PEN: return pen(RGB(255, 255, 255), PS_SOLID);
    case BLACK_PEN: return pen(RGB(0, 0, 0), PS_SOLID);
    case NULL_PEN: return pen(0, PS_NULL);
    // The system font is a bold sans-serif face 16 pixels high at 96 dpi.
    case SYSTEM_FONT: return MakeStockFont("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS);
    case DEVICE_DEFAULT_FONT: return MakeStockFont("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS);
    case DEFAULT_GUI_FONT: return MakeStockFont("MS Shell Dlg", -11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
    case ANSI_VAR_FONT: return MakeBitmapStockFont("MS Sans Serif", 12, 13, VARIABLE_PITCH | FF_SWISS);
    case ANSI_FIXED_FONT: return MakeBitmapStockFont("Courier", 12, 13, FIXED_PITCH | FF_MODERN);
    case OEM_FIXED_FONT:
    case SYSTEM_FIXED_FONT: return MakeStockFont("Courier", 13, FW_NORMAL, FIXED_PITCH | FF_MODERN);
    default: return nullptr;
    }
}

}  // namespace

}  // namespace win32

using namespace win32;

HGDIOBJ WINAPI GetStockObject(int index) {
    static void *handles[kStockCount];
    if (index < 0 || index >= kStockCount) return nullptr;
    if (!handles[index]) {
        auto object = MakeStock(index);
        if (!object) return nullptr;
        object->stock = true;
        handles[index] = AddObject(std::move(object));
    }
    return handles[index];
}

namespace win32 {

HBITMAP DefaultBitmap() {
    static void *handle = [] {
        auto b = std::make_shared<BitmapObject>();
        b->width = 1;
        b->height = 1;
        b->bitsPixel = 1;
        b->stock = true;
        return AddObject(std::move(b));
    }();
    return static_cast<HBITMAP>(handle);
}

}  // namespace win32

BOOL WINAPI DeleteObject(HGDIOBJ handle) {
    auto object = FindObject(handle);
    if (!object || object->kind == ObjectKind::Dc) return FALSE;
    if (object->stock) return TRUE;  // harmless, and nothing happens
    if (object->selectedCount > 0) return FALSE;
    return RemoveObject(handle) ? TRUE : FALSE;
}

DWORD WINAPI GetObjectType(HGDIOBJ handle) {
    auto object = FindObject(handle);
    if (!object) return 0;
    switch (object->kind) {
    case ObjectKind::Font: return OBJ_FONT;
    case ObjectKind::Pen: return OBJ_PEN;
    case ObjectKind::Brush: return OBJ_BRUSH;
    case ObjectKind::Bitmap: return OBJ_BITMAP;
    case ObjectKind::Dc:
        return static_cast<DeviceContext *>(object)->info.kind == DeviceKind::Memory ? OBJ_MEMDC : OBJ_DC;
    }
    return 0;
}

int WINAPI GetObjectA(HANDLE handle, int size, LPVOID buffer) {
    auto object = FindObject(handle);
    if (!object) return 0;
    auto copy = [&](const void *record, int recordSize) {
        if (!buffer) return recordSize;
        if (size <= 0) return 0;
        int n = size < recordSize ? size : recordSize;
        std::memcpy(buffer, record, static_cast<size_t>(n));
        return n;
    };
    switch (object->kind) {
    case ObjectKind::Font: {
        auto *f = static_cast<FontObject *>(object);
        LOGFONTA record = f->logFont;
        if (f->recordHeight != 0) record.lfHeight = f->recordHeight;
        return copy(&record, sizeof(LOGFONTA));
    }
    case ObjectKind::Pen: {
        auto *p = static_cast<PenObject *>(object);
        LOGPEN lp{};
        lp.lopnStyle = static_cast<UINT>(p->style);
        lp.lopnWidth.x = p->width;
        lp.lopnColor = p->color;
        return copy(&lp, sizeof lp);
    }
    case ObjectKind::Brush: {
        auto *b = static_cast<BrushObject *>(object);
        LOGBRUSH lb{};
        lb.lbStyle = b->hollow ? BS_NULL : BS_SOLID;
        lb.lbColor = b->color;
        return copy(&lb, sizeof lb);
    }
    case ObjectKind::Bitmap: {
        auto *b = static_cast<BitmapObject *>(object);
        BITMAP bm{};
        bm.bmWidth = b->width;
        bm.bmHeight = b->height;
        bm.bmPlanes = 1;
        bm.bmBitsPixel = static_cast<WORD>(b->bitsPixel);
        if (b->bitsPixel == 1) {
            // Rows of whole 16-bit words; its pixels are not to be had.
            bm.bmWidthBytes = (b->width + 15) / 16 * 2;
            return copy(&bm, sizeof bm);
        }
        bm.bmWidthBytes = b->stride;
        bm.bmBits = b->bits;
        if (b->bits) {
            b->exposed = true;
            NoteDrawnAll(*b);
        }
        return copy(&bm, sizeof bm);
    }
    case ObjectKind::Dc: return 0;
    }
    return 0;
}

HPEN WINAPI CreatePen(int style, int width, COLORREF color) {
    if (style != PS_SOLID && style != PS_NULL) style = PS_SOLID;
    auto p = std::make_shared<PenObject>();
    p->style = style;
    p->width = width < 0 ? 0 : width;
    p->color = color & 0xFFFFFF;
    return static_cast<HPEN>(AddObject(std::move(p)));
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
    auto b = std::make_shared<BrushObject>();
    b->color = color & 0xFFFFFF;
    return static_cast<HBRUSH>(AddObject(std::move(b)));
}

HFONT WINAPI CreateFontIndirectA(const LOGFONTA *font) {
    if (!font) return nullptr;
    auto f = std::make_shared<FontObject>();
    f->logFont = *font;
    f->logFont.lfFaceName[LF_FACESIZE - 1] = '\0';  // a name that filled the field
    return static_cast<HFONT>(AddObject(std::move(f)));
}
