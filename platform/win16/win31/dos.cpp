// The DOS services the library asks for its drives and its clock, through
// the runtime's INT 21h call, which Windows 3.1 serves to protected-mode
// programs. DS is the library's data segment there, so a buffer on the
// stack is where DS:SI points.
#include <windows.h>

#include "win16/clock.h"
#include "win16/drives.h"

namespace {

// DOS gives a drive's current directory without its drive and first
// backslash, in at most 64 bytes.
constexpr unsigned kDosPathSize = 64;

Win16DosRegisters DosCall(uint16_t ax, uint16_t dx = 0, uint16_t si = 0) {
    Win16DosRegisters r = {};
    r.ax = ax;
    r.dx = dx;
    r.si = si;
    Win16DosCall(&r);
    return r;
}

}  // namespace

unsigned DosGetCurrentDrive(void) { return (DosCall(0x1900).ax & 0xFF) + 1u; }

int DosGetCurrentDirectory(unsigned drive, char *buffer, unsigned size) {
    if (!buffer || drive > 26) return 0;
    unsigned number = drive ? drive : DosGetCurrentDrive();
    char path[kDosPathSize + 1];
    path[0] = '\0';
    Win16DosRegisters r = DosCall(0x4700, static_cast<uint16_t>(number), Win16NearToFar(path).offset);
    if (r.carry) return 0;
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
    Win16DosRegisters r = DosCall(0x2A00);
    date->year = r.cx;
    date->month = static_cast<unsigned char>(r.dx >> 8);
    date->day = static_cast<unsigned char>(r.dx & 0xFF);
    date->dayofweek = static_cast<unsigned char>(r.ax & 0xFF);
}

void _dos_gettime(struct dostime_t *time) {
    Win16DosRegisters r = DosCall(0x2C00);
    time->hour = static_cast<unsigned char>(r.cx >> 8);
    time->minute = static_cast<unsigned char>(r.cx & 0xFF);
    time->second = static_cast<unsigned char>(r.dx >> 8);
    time->hsecond = static_cast<unsigned char>(r.dx & 0xFF);
}
