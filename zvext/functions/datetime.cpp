// GETDATE and GETTIME: the machine's local date and time as text.
#include "functions.h"
#include "datetime.h"
#include "win16/clock.h"

static void PutTwoDigits(char *out, unsigned value) {
    out[0] = static_cast<char>('0' + value / 10 % 10);
    out[1] = static_cast<char>('0' + value % 10);
}

static void FormatFields(unsigned a, unsigned b, unsigned c, char separator, char out[9]) {
    PutTwoDigits(out, a);
    out[2] = separator;
    PutTwoDigits(out + 3, b);
    out[5] = separator;
    PutTwoDigits(out + 6, c);
    out[8] = '\0';
}

void FormatDate(unsigned month, unsigned day, unsigned year, char out[9]) {
    int y2 = static_cast<int>(year) - 2000;
    if (y2 < 0) y2 += 100;
    // Years outside 1980-2099 never come from the clock; any year still
    // gives two digits.
    FormatFields(month, day, static_cast<unsigned>(y2), '/', out);
}

void FormatTime(unsigned hours, unsigned minutes, unsigned seconds, char out[9]) {
    FormatFields(hours, minutes, seconds, ':', out);
}

uint16_t GetDateHandler(LPCALLBLOCK call, LPSTR) {
    struct dosdate_t date;
    _dos_getdate(&date);
    FormatDate(date.month, date.day, date.year, ResultBuffer);
    return SetTextResult(call, ZvNearToFar(ResultBuffer));
}

uint16_t GetTimeHandler(LPCALLBLOCK call, LPSTR) {
    struct dostime_t time;
    _dos_gettime(&time);
    FormatTime(time.hour, time.minute, time.second, ResultBuffer);
    return SetTextResult(call, ZvNearToFar(ResultBuffer));
}
