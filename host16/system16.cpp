#include "system16.h"

WIN16_IMPORT(KERNEL, LOADLIBRARY);
WIN16_IMPORT(KERNEL, FREELIBRARY);
WIN16_IMPORT(KERNEL, GETPROCADDRESS);
WIN16_IMPORT(KERNEL, _LOPEN);
WIN16_IMPORT(KERNEL, _LCREAT);
WIN16_IMPORT(KERNEL, _LREAD);
WIN16_IMPORT(KERNEL, _LWRITE);
WIN16_IMPORT(KERNEL, _LCLOSE);
WIN16_IMPORT(USER, FINDWINDOW);
WIN16_IMPORT(USER, CREATEWINDOW);
WIN16_IMPORT(USER, SHOWWINDOW);
WIN16_IMPORT(USER, DESTROYWINDOW);
WIN16_IMPORT(USER, PEEKMESSAGE);
WIN16_IMPORT(USER, TRANSLATEMESSAGE);
WIN16_IMPORT(USER, DISPATCHMESSAGE);
WIN16_IMPORT(USER, GETTICKCOUNT);
WIN16_IMPORT(USER, DIALOGBOXPARAM);
WIN16_IMPORT(USER, ENDDIALOG);

namespace {

uint16_t Word(uint32_t result) { return static_cast<uint16_t>(result & 0xFFFF); }

// A near object as the two words of a far pointer, selector first.
void PutFar(uint16_t *words, const void *near) {
    FarPointer p = near ? Win16NearToFar(near) : FarPointer{0, 0};
    words[0] = p.selector;
    words[1] = p.offset;
}

// The Windows 3.1 MSG record: hwnd, message, wParam, lParam, time, pt.
struct Message {
    uint16_t window, message, wParam;
    uint32_t lParam, time;
    int16_t x, y;
} __attribute__((packed));
static_assert(sizeof(Message) == 18, "MSG is 18 bytes");

constexpr uint16_t kPmRemove = 1;
constexpr uint32_t kWsOverlappedWindow = 0x00CF0000;
constexpr uint16_t kCwUseDefault = 0x8000;

}  // namespace

uint16_t SysLoadLibrary(const char *name) {
    uint16_t w[2];
    PutFar(w, name);
    return Word(Win16Call(Win16Import_LOADLIBRARY, w, 2));
}

void SysFreeLibrary(uint16_t module) { Win16Call(Win16Import_FREELIBRARY, &module, 1); }

FarPointer SysGetProcAddress(uint16_t module, const char *name, uint16_t ordinal) {
    uint16_t w[3] = {module, 0, ordinal};
    if (name) PutFar(w + 1, name);
    return Win16ResultPointer(Win16Call(Win16Import_GETPROCADDRESS, w, 3));
}

uint16_t SysOpenRead(const char *path) {
    uint16_t w[3];
    PutFar(w, path);
    w[2] = 0;  // OF_READ
    return Word(Win16Call(Win16Import__LOPEN, w, 3));
}

uint16_t SysCreate(const char *path) {
    uint16_t w[3];
    PutFar(w, path);
    w[2] = 0;  // a normal file
    return Word(Win16Call(Win16Import__LCREAT, w, 3));
}

uint16_t SysRead(uint16_t file, void *to, uint16_t count) {
    uint16_t w[4] = {file, 0, 0, count};
    PutFar(w + 1, to);
    return Word(Win16Call(Win16Import__LREAD, w, 4));
}

uint16_t SysWrite(uint16_t file, const void *from, uint16_t count) {
    uint16_t w[4] = {file, 0, 0, count};
    PutFar(w + 1, from);
    return Word(Win16Call(Win16Import__LWRITE, w, 4));
}

void SysClose(uint16_t file) { Win16Call(Win16Import__LCLOSE, &file, 1); }

uint16_t SysFindWindow(const char *title) {
    uint16_t w[4] = {0, 0, 0, 0};  // any class
    PutFar(w + 2, title);
    return Word(Win16Call(Win16Import_FINDWINDOW, w, 4));
}

uint16_t SysCreateStaticWindow(uint16_t instance, const char *title) {
    static const char kClass[] = "STATIC";
    uint16_t w[15];
    PutFar(w, kClass);
    PutFar(w + 2, title);
    w[4] = static_cast<uint16_t>(kWsOverlappedWindow >> 16);
    w[5] = static_cast<uint16_t>(kWsOverlappedWindow & 0xFFFF);
    w[6] = kCwUseDefault;  // x
    w[7] = 0;              // y
    w[8] = 320;            // width
    w[9] = 120;            // height
    w[10] = 0;             // no parent
    w[11] = 0;             // no menu
    w[12] = instance;
    w[13] = 0;  // no creation data
    w[14] = 0;
    return Word(Win16Call(Win16Import_CREATEWINDOW, w, 15));
}

void SysShowWindow(uint16_t window, uint16_t command) {
    uint16_t w[2] = {window, command};
    Win16Call(Win16Import_SHOWWINDOW, w, 2);
}

void SysDestroyWindow(uint16_t window) { Win16Call(Win16Import_DESTROYWINDOW, &window, 1); }

void SysPumpMessages() {
    static Message msg;
    for (;;) {
        uint16_t w[6] = {0, 0, 0, 0, 0, kPmRemove};
        PutFar(w, &msg);
        if (Word(Win16Call(Win16Import_PEEKMESSAGE, w, 6)) == 0) break;
        uint16_t m[2];
        PutFar(m, &msg);
        Win16Call(Win16Import_TRANSLATEMESSAGE, m, 2);
        Win16Call(Win16Import_DISPATCHMESSAGE, m, 2);
    }
}

uint32_t SysTickCount() { return Win16Call(Win16Import_GETTICKCOUNT, nullptr, 0); }

int16_t SysDialogBox(uint16_t module, const char *templateName, uint16_t owner, FarPointer procedure) {
    uint16_t w[8] = {module, 0, 0, owner, procedure.selector, procedure.offset, 0, 0};  // no parameter
    PutFar(w + 1, templateName);
    return static_cast<int16_t>(Word(Win16Call(Win16Import_DIALOGBOXPARAM, w, 8)));
}

void SysEndDialog(uint16_t dialog, uint16_t result) {
    uint16_t w[2] = {dialog, result};
    Win16Call(Win16Import_ENDDIALOG, w, 2);
}
