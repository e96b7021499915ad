// The library's entry under Windows 3.1: once the system has made the local
// heap, the runtime calls Win16LibMain, which is LIBMAIN's work.
#include <windows.h>

extern "C" uint16_t LIBMAIN(HINSTANCE instance, uint16_t dataSegment, uint16_t heapSize, LPCSTR cmdLine);

uint16_t Win16LibMain(uint16_t instance, uint16_t dataSegment, uint16_t heapSize, FarPointer commandLine) {
    return LIBMAIN(instance, dataSegment, heapSize, LPCSTR(commandLine));
}
