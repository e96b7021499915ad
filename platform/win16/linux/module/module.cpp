// Modules on Linux: the module this copy of the layer is linked into, with
// its load and unload entries, and the shared libraries a host loads.
#include <windows.h>

#include <dlfcn.h>

#include <map>
#include <mutex>

#include "core/embedded.h"

// A library's load and unload entries, when this module is a library.
extern "C" __attribute__((weak)) WORD WINAPI LIBMAIN(HINSTANCE, WORD, WORD, LPCSTR);
// Weak, so a program that defines neither entry still links; the missing one then has a null
// address, which is what the tests before the calls look for.
extern "C" __attribute__((weak)) WORD WINAPI WEP(int16_t);

namespace {

constexpr HINSTANCE kSelfInstance = 0x0020;
constexpr HINSTANCE kFirstLoaded = 0x0040;
constexpr WORD kLocalHeapSize = 1024;

// Guards both the map and the counter below.
std::mutex moduleLock;
std::map<HINSTANCE, void *> loaded;
HINSTANCE nextInstance = kFirstLoaded;

__attribute__((constructor)) void ModuleLoaded() {
    if (LIBMAIN) LIBMAIN(kSelfInstance, 0, kLocalHeapSize, "");
}

__attribute__((destructor)) void ModuleUnloaded() {
    if (WEP) WEP(WEP_FREE_DLL);
}

// Takes moduleLock itself, so a caller must not already hold it. The module's own instance is not
// in the map and gives null.
void *HandleOf(HINSTANCE instance) {
    std::lock_guard<std::mutex> guard(moduleLock);
    auto it = loaded.find(instance);
    return it == loaded.end() ? nullptr : it->second;
}

}  // namespace

HINSTANCE ZvSelfInstance(void) { return kSelfInstance; }

const unsigned char *ZvModuleResources(unsigned long *size) {
    core::ResourceImage image = core::ModuleResourceImage();
    *size = image.size;
    return image.data;
}

const unsigned char *ZvInstanceResources(HINSTANCE instance, unsigned long *size) {
    *size = 0;
    if (instance == kSelfInstance) return ZvModuleResources(size);
    void *handle = HandleOf(instance);
    if (!handle) return nullptr;
    using ResourcesProc = const unsigned char *(*)(unsigned long *);
    // Looked up through the library's handle, so the library's own copy of the function answers
    // with its own resources.
    auto proc = reinterpret_cast<ResourcesProc>(dlsym(handle, "ZvModuleResources"));
    return proc ? proc(size) : nullptr;
}

HINSTANCE WINAPI LoadLibrary(LPCSTR path) {
    if (!path) return 0;
    // Opened before the lock is taken, since dlopen runs the library's constructors and those may
    // call back into this function.
    void *handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!handle) return 0;
    std::lock_guard<std::mutex> guard(moduleLock);
    // dlopen gives the same handle for a library already open: a second load of the one at 0x0040
    // returns 0x0040 again, and one FreeLibrary drops it.
    for (auto &entry : loaded)
        if (entry.second == handle) {
            dlclose(handle);  // already loaded: same instance, one reference
            return entry.first;
        }
    // A freed number is not put back: after 0x0040 is freed, the next library gets 0x0041.
    HINSTANCE instance = nextInstance++;
    loaded[instance] = handle;
    return instance;
}

BOOL WINAPI FreeLibrary(HINSTANCE instance) {
    std::lock_guard<std::mutex> guard(moduleLock);
    auto it = loaded.find(instance);
    if (it == loaded.end()) return FALSE;
    dlclose(it->second);
    loaded.erase(it);
    return TRUE;
}

FARPROC WINAPI GetProcAddress(HINSTANCE instance, LPCSTR name) {
    void *handle = HandleOf(instance);
    if (!handle || !name) return nullptr;
    return reinterpret_cast<FARPROC>(dlsym(handle, name));
}
