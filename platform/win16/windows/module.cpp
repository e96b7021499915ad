// The library's load and unload entries on Win32: the system calls DllMain,
// which runs LIBMAIN at load and WEP at unload, as Windows 3.1 would.
#include <windows.h>

#include <stdint.h>

extern "C" WORD WINAPI LIBMAIN(HINSTANCE instance, WORD dataSegment, WORD heapSize, LPCSTR cmdLine);
extern "C" WORD WINAPI WEP(int16_t exitCode);

namespace {
constexpr WORD kLocalHeapSize = 1024;
constexpr int16_t kWepFreeDll = 0;
constexpr int16_t kWepSystemExit = 1;
}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        DisableThreadLibraryCalls(instance);
        return LIBMAIN(instance, 0, kLocalHeapSize, "") != 0;
    case DLL_PROCESS_DETACH:
        // A non-null reserved means the process is ending.
        WEP(reserved ? kWepSystemExit : kWepFreeDll);
        return TRUE;
    default: return TRUE;
    }
}
