// The DOS date and time services from the machine's local clock.
#include <windows.h>

#include <time.h>

namespace {

struct LocalNow {
    struct tm fields;
    long nanoseconds;
};

LocalNow ReadLocalClock() {
    LocalNow now{};
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    localtime_r(&ts.tv_sec, &now.fields);
    now.nanoseconds = ts.tv_nsec;
    return now;
}

}  // namespace

void _dos_getdate(struct dosdate_t *date) {
    LocalNow now = ReadLocalClock();
    date->day = static_cast<unsigned char>(now.fields.tm_mday);
    date->month = static_cast<unsigned char>(now.fields.tm_mon + 1);
    date->year = static_cast<unsigned>(now.fields.tm_year + 1900);
    date->dayofweek = static_cast<unsigned char>(now.fields.tm_wday);
}

void _dos_gettime(struct dostime_t *time) {
    LocalNow now = ReadLocalClock();
    time->hour = static_cast<unsigned char>(now.fields.tm_hour);
    time->minute = static_cast<unsigned char>(now.fields.tm_min);
    // A leap second reads as the 59th, as DOS never reports 60.
    time->second = static_cast<unsigned char>(now.fields.tm_sec > 59 ? 59 : now.fields.tm_sec);
    time->hsecond = static_cast<unsigned char>(now.nanoseconds / 10000000);
}
