// LoadString and the resource lookup, over the compiled resource data
// embedded in each module.
#include <windows.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/bounded.h"
#include "core/resfile.h"

struct ZvResourceInfo {
    const unsigned char *data;
    DWORD size;
};

namespace {

std::vector<core::res::Entry> EntriesOf(HINSTANCE instance) {
    unsigned long size = 0;
    const unsigned char *image = ZvInstanceResources(instance, &size);
    std::vector<core::res::Entry> entries;
    if (image) core::res::ReadEntries(image, size, &entries);
    return entries;
}

// One record per resource found, so that an HRSRC stays valid for the
// process's life, as a module's resources do while it is loaded.
std::mutex infoLock;
std::map<const unsigned char *, ZvResourceInfo> infos;

}  // namespace

// No exception leaves the C entry points: running out of memory answers
// as a missing resource.
int WINAPI LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    try {
        std::string text;
        if (id > 0xFFFF || !core::res::FindString(EntriesOf(instance), static_cast<uint16_t>(id), &text))
            text.clear();
        return static_cast<int>(core::CopyText(text, buffer, static_cast<size_t>(size)));
    } catch (...) {
        buffer[0] = '\0';
        return 0;
    }
}

static HRSRC Find(HINSTANCE instance, LPCSTR name, LPCSTR type) {
    std::optional<core::res::Id> typeId = core::res::Id::FromArgument(type);
    std::optional<core::res::Id> nameId = core::res::Id::FromArgument(name);
    if (!typeId || !nameId) return nullptr;
    std::vector<core::res::Entry> entries = EntriesOf(instance);
    const core::res::Entry *found = core::res::FindEntry(entries, *typeId, *nameId);
    if (!found) return nullptr;
    std::lock_guard<std::mutex> guard(infoLock);
    ZvResourceInfo &info = infos[found->data];
    info = ZvResourceInfo{found->data, static_cast<DWORD>(found->size)};
    return &info;
}

HRSRC WINAPI FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type) {
    try {
        return Find(instance, name, type);
    } catch (...) {
        return nullptr;
    }
}

HGLOBAL WINAPI LoadResource(HINSTANCE, HRSRC resource) {
    return resource ? const_cast<unsigned char *>(resource->data) : nullptr;
}

LPVOID WINAPI LockResource(HGLOBAL data) { return data; }

DWORD WINAPI SizeofResource(HINSTANCE, HRSRC resource) { return resource ? resource->size : 0; }

// The data belongs to the module and lives as long as it does.
BOOL WINAPI FreeResource(HGLOBAL) { return FALSE; }
