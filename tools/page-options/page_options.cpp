#include "page_options.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

bool ParseInt(const char *text, long low, long high, int *out) {
    if (!text || !*text) return false;
    errno = 0;
    char *end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (errno || *end || v < low || v > high) return false;
    *out = static_cast<int>(v);
    return true;
}

bool ParseSize(const char *text, int *x, int *y) {
    if (!text) return false;
    const char *sep = std::strchr(text, 'x');
    if (!sep) return false;
    std::string first(text, sep);
    return ParseInt(first.c_str(), 1, 1000000, x) && ParseInt(sep + 1, 1, 1000000, y);
}

int WholeMillimetres(int pixels, int dpi) {
    long long tenths = static_cast<long long>(pixels) * 254;  // tenths of a millimetre, times dpi
    long long perMm = static_cast<long long>(dpi) * 10;
    return static_cast<int>(std::max(1LL, (tenths + perMm / 2) / perMm));
}

bool ParseResolution(const char *text, long high, int *x, int *y) {
    if (!text) return false;
    const char *sep = std::strchr(text, 'x');
    int a, b;
    if (!sep) {
        if (!ParseInt(text, 1, high, &a)) return false;
        *x = *y = a;
        return true;
    }
    std::string first(text, sep);
    if (!ParseInt(first.c_str(), 1, high, &a) || !ParseInt(sep + 1, 1, high, &b)) return false;
    *x = a;
    *y = b;
    return true;
}
