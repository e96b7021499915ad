// LoadString and the resource lookup, over the compiled resource data
// embedded in each module.
#include <windows.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "resfile.h"

struct ZvResourceInfo {
    const unsigned char *data;
    DWORD size;
};

namespace {

zvres::ResId IdOf(LPCSTR nameOrNumber) {
    if (IS_INTRESOURCE(nameOrNumber))
        return zvres::ResId::FromNumber(static_cast<uint16_t>(reinterpret_cast<uintptr_t>(nameOrNumber)));
    // "#123" names resource 123, as with the Windows resource compiler.
    if (nameOrNumber[0] == '#') {
        unsigned long n = std::strtoul(nameOrNumber + 1, nullptr, 10);
        return zvres::ResId::FromNumber(static_cast<uint16_t>(n));
    }
    return zvres::ResId::FromText(nameOrNumber);
}

// One record per resource found, so that an HRSRC stays valid for the
// process's life, as a module's resources do while it is loaded.
std::mutex infoLock;
std::map<const unsigned char *, ZvResourceInfo> infos;

}  // namespace

int WINAPI LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    unsigned long blobSize = 0;
    const unsigned char *blob = ZvInstanceResources(instance, &blobSize);
    std::string text;
    if (id > 0xFFFF || !zvres::FindStringResource(blob, blobSize, static_cast<uint16_t>(id), text)) {
        buffer[0] = '\0';
        return 0;
    }
    size_t n = text.size() < static_cast<size_t>(size - 1) ? text.size() : static_cast<size_t>(size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

HRSRC WINAPI FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type) {
    if (!name || !type) return nullptr;
    unsigned long blobSize = 0;
    const unsigned char *blob = ZvInstanceResources(instance, &blobSize);
    zvres::ResData found = zvres::FindResourceData(blob, blobSize, IdOf(type), IdOf(name));
    if (!found.data) return nullptr;
    std::lock_guard<std::mutex> guard(infoLock);
    ZvResourceInfo &info = infos[found.data];
    info = ZvResourceInfo{found.data, found.size};
    return &info;
}

HGLOBAL WINAPI LoadResource(HINSTANCE, HRSRC resource) {
    return resource ? const_cast<unsigned char *>(resource->data) : nullptr;
}

LPVOID WINAPI LockResource(HGLOBAL data) { return data; }

DWORD WINAPI SizeofResource(HINSTANCE, HRSRC resource) { return resource ? resource->size : 0; }

// The data belongs to the module and lives as long as it does.
BOOL WINAPI FreeResource(HGLOBAL) { return FALSE; }
