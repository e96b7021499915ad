#include "library16.h"

#include "answers16.h"
#include "system16.h"
#include "text16.h"

namespace {

// The exports by name and their ordinals, from the module definition.
struct ExportRow {
    const char *name;
    uint16_t ordinal;
    FarPointer Library::*cell;
};
const ExportRow kExports[] = {
    {"ZVLIBLOAD", 2, &Library::load},          {"ZVLIBRESET", 3, &Library::reset},
    {"ZVLIBFUNC", 4, &Library::func},          {"ZVGETERRSTR", 5, &Library::getErrStr},
    {"ZVGETVERSION", 6, &Library::getVersion}, {"ZVGETHELP", 7, &Library::getHelp},
    {"ZVLIBSFUNC", 8, &Library::sfunc},
};

uint16_t Word(uint32_t result) { return static_cast<uint16_t>(result & 0xFFFF); }

void PutFar(uint16_t *words, FarPointer p) {
    words[0] = p.selector;
    words[1] = p.offset;
}

FarPointer Far(const void *near) { return near ? Win16NearToFar(near) : FarPointer{0, 0}; }

}  // namespace

bool OpenLibrary(const char *path, Library &lib) {
    lib.instance = SysLoadLibrary(path);
    if (lib.instance < 32) {
        // Windows 3.1 answers a number below 32 for why the module did not load.
        char code[24] = ": error ";
        FormatDecimal(lib.instance, code + 8);
        Message("cannot load ", path, code);
        lib.instance = 0;
        return false;
    }
    for (const ExportRow &row : kExports) {
        FarPointer byName = SysGetProcAddress(lib.instance, row.name, 0);
        FarPointer byOrdinal = SysGetProcAddress(lib.instance, nullptr, row.ordinal);
        if (byName.selector == 0) {
            Message(path, " lacks the ZVEXT entry point ", row.name);
            return false;
        }
        if (byName.selector != byOrdinal.selector || byName.offset != byOrdinal.offset) {
            Message(path, ": the ordinal and the name give two addresses for ", row.name);
            return false;
        }
        lib.*row.cell = byName;
    }
    return true;
}

void CloseLibrary(Library &lib) {
    if (lib.instance) SysFreeLibrary(lib.instance);
    lib.instance = 0;
}

uint16_t CallLoad(const Library &lib, uint32_t unused, uint16_t errorBase) {
    uint16_t w[3] = {static_cast<uint16_t>(unused >> 16), static_cast<uint16_t>(unused & 0xFFFF), errorBase};
    return Word(Win16Call(lib.load, w, 3));
}

uint16_t CallReset(const Library &lib, uint16_t tag, FarPointer service) {
    uint16_t w[3] = {tag};
    PutFar(w + 1, service);
    return Word(Win16Call(lib.reset, w, 3));
}

uint16_t CallFunc(const Library &lib, FarPointer block, uint16_t index, FarPointer service, uint16_t window) {
    uint16_t w[7] = {0};
    PutFar(w + 1, block);
    w[3] = index;
    PutFar(w + 4, service);
    w[6] = window;
    return Word(Win16Call(lib.func, w, 7));
}

uint16_t CallShortFunc(const Library &lib, FarPointer pointer, uint16_t word, uint16_t index,
                       FarPointer service, uint16_t window) {
    uint16_t w[7];
    PutFar(w, pointer);
    w[2] = word;
    w[3] = index;
    PutFar(w + 4, service);
    w[6] = window;
    return Word(Win16Call(lib.sfunc, w, 7));
}

uint16_t CallGetVersion(const Library &lib, uint16_t *version, char *buffer, uint16_t size) {
    uint16_t w[5];
    PutFar(w, Far(version));
    PutFar(w + 2, Far(buffer));
    w[4] = size;
    return Word(Win16Call(lib.getVersion, w, 5));
}

uint16_t CallGetText(FarPointer entry, uint16_t number, char *buffer, uint16_t size) {
    uint16_t w[4] = {number};
    PutFar(w + 1, Far(buffer));
    w[3] = size;
    return Word(Win16Call(entry, w, 4));
}
