// The DOS date and time services on Win32, from the local time.
#include <windows.h>

#include "win16/clock.h"

void _dos_getdate(struct dosdate_t *date) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    date->day = static_cast<unsigned char>(now.wDay);
    date->month = static_cast<unsigned char>(now.wMonth);
    date->year = now.wYear;
    date->dayofweek = static_cast<unsigned char>(now.wDayOfWeek);
}

void _dos_gettime(struct dostime_t *time) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    time->hour = static_cast<unsigned char>(now.wHour);
    time->minute = static_cast<unsigned char>(now.wMinute);
    time->second = static_cast<unsigned char>(now.wSecond);
    time->hsecond = static_cast<unsigned char>(now.wMilliseconds / 10);
}
