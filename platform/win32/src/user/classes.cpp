// The class registry: RegisterClassA's records, found by name without regard
// to case.
#include <map>

#include "windows_internal.h"

namespace win32 {

namespace {

std::map<std::string, WindowClass> classes;  // keyed by upper-cased name

std::string Upper(const char *s) {
    std::string u = s ? s : "";
    for (char &c : u)
        if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
    return u;
}

}  // namespace

const WindowClass *FindWindowClass(const char *name) {
    auto found = classes.find(Upper(name));
    return found == classes.end() ? nullptr : &found->second;
}

}  // namespace win32

using namespace win32;

ATOM WINAPI RegisterClassA(const WNDCLASSA *record) {
    if (record == nullptr || record->lpszClassName == nullptr || IS_INTRESOURCE(record->lpszClassName) ||
        record->lpfnWndProc == nullptr)
        return 0;
    std::string key = Upper(record->lpszClassName);
    if (classes.count(key)) return 0;  // already registered
    WindowClass cls;
    cls.record = *record;
    cls.name = record->lpszClassName;
    if (record->lpszMenuName != nullptr) {
        if (IS_INTRESOURCE(record->lpszMenuName)) {
            cls.menuIsOrdinal = true;
        } else {
            cls.menuName = record->lpszMenuName;
        }
    }
    cls.record.lpszClassName = nullptr;  // the copies above are what is kept
    classes[key] = cls;
    static ATOM nextAtom = 0xC000;
    return nextAtom++;
}
