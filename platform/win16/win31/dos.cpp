// The DOS services the library asks for its drives and its clock, through
// int 21h, which Windows 3.1 serves to protected-mode programs. Inside the
// library DS = SS, so a buffer on the stack is where DS:SI points.
#include <windows.h>

#include "win16/clock.h"
#include "win16/drives.h"

namespace {

// DOS gives a drive's current directory without its drive and first
// backslash, in at most 64 bytes.
constexpr unsigned kDosPathSize = 64;

}  // namespace

unsigned DosGetCurrentDrive(void) {
    uint32_t eax = 0x1900;
    __asm__ volatile("int $0x21" : "+a"(eax) : : "cc", "memory");
    return (eax & 0xFF) + 1;
}

int DosGetCurrentDirectory(unsigned drive, char *buffer, unsigned size) {
    if (!buffer || drive > 26) return 0;
    unsigned number = drive ? drive : DosGetCurrentDrive();
    char path[kDosPathSize + 1];
    path[0] = '\0';
    uint32_t eax = 0x4700;
    uint32_t failed = 0;
    __asm__ volatile("int $0x21\n\tsbbl %1, %1"
                     : "+a"(eax), "=r"(failed)
                     : "d"(number), "S"(path)
                     : "cc", "memory");
    if (failed) return 0;
    path[kDosPathSize] = '\0';
    unsigned n = 0;
    while (path[n]) ++n;
    if (n + 4 > size) return 0;  // «X:\», the path and its NUL
    buffer[0] = static_cast<char>('A' + number - 1);
    buffer[1] = ':';
    buffer[2] = '\\';
    for (unsigned i = 0; i <= n; ++i) buffer[3 + i] = path[i];
    return 1;
}

void _dos_getdate(struct dosdate_t *date) {
    uint32_t eax = 0x2A00, ecx, edx;
    __asm__ volatile("int $0x21" : "+a"(eax), "=c"(ecx), "=d"(edx) : : "cc");
    date->year = ecx & 0xFFFF;
    date->month = static_cast<unsigned char>((edx >> 8) & 0xFF);
    date->day = static_cast<unsigned char>(edx & 0xFF);
    date->dayofweek = static_cast<unsigned char>(eax & 0xFF);
}

void _dos_gettime(struct dostime_t *time) {
    uint32_t eax = 0x2C00, ecx, edx;
    __asm__ volatile("int $0x21" : "+a"(eax), "=c"(ecx), "=d"(edx) : : "cc");
    time->hour = static_cast<unsigned char>((ecx >> 8) & 0xFF);
    time->minute = static_cast<unsigned char>(ecx & 0xFF);
    time->second = static_cast<unsigned char>((edx >> 8) & 0xFF);
    time->hsecond = static_cast<unsigned char>(edx & 0xFF);
}
