// wsprintfA: the integer and text conversions of the Windows formatter,
// never more than 1024 bytes.
#include <windows.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr int kLimit = 1024;  // bytes, the terminator included

struct Out {
    char *buffer;
    int length = 0;
    void Put(char c) {
        if (length < kLimit - 1) buffer[length++] = c;
    }
    void Repeat(char c, int n) {
        for (int i = 0; i < n; ++i) Put(c);
    }
};

// Digits of `value` in `base`, most significant first, into `digits`; returns the count.
int Digits(uint64_t value, unsigned base, bool upper, char *digits) {
    const char *set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char reversed[24];
    int n = 0;
    do {
        reversed[n++] = set[value % base];
        value /= base;
    } while (value);
    for (int i = 0; i < n; ++i) digits[i] = reversed[n - 1 - i];
    return n;
}

}  // namespace

int WINAPI wvsprintfA(LPSTR buffer, LPCSTR format, va_list args) {
    if (!buffer) return 0;
    Out out{buffer};
    if (!format) {
        buffer[0] = '\0';
        return 0;
    }
    for (const char *p = format; *p; ++p) {
        if (*p != '%') {
            out.Put(*p);
            continue;
        }
        const char *start = p++;
        bool left = false, zero = false, alternate = false;
        for (;; ++p) {
            if (*p == '-')
                left = true;
            else if (*p == '0')
                zero = true;
            else if (*p == '#')
                alternate = true;
            else
                break;
        }
        int width = 0;
        for (; *p >= '0' && *p <= '9'; ++p)
            if (width < 10000) width = width * 10 + (*p - '0');
        int precision = -1;
        if (*p == '.') {
            precision = 0;
            ++p;
            for (; *p >= '0' && *p <= '9'; ++p)
                if (precision < 10000) precision = precision * 10 + (*p - '0');
        }
        if (*p == 'l' || *p == 'h') ++p;  // int and long are both 32 bits on Windows
        char digits[24];
        char prefix[3] = {0, 0, 0};
        int digitCount = 0;
        const char *text = nullptr;
        int textLength = 0;
        switch (*p) {
        case 'd':
        case 'i': {
            long long v = va_arg(args, int);
            bool negative = v < 0;
            digitCount = Digits(static_cast<uint64_t>(negative ? -v : v), 10, false, digits);
            if (negative) prefix[0] = '-';
            break;
        }
        case 'u': digitCount = Digits(va_arg(args, unsigned), 10, false, digits); break;
        case 'x':
        case 'X': {
            unsigned v = va_arg(args, unsigned);
            digitCount = Digits(v, 16, *p == 'X', digits);
            if (alternate && v) prefix[0] = '0', prefix[1] = *p;
            break;
        }
        case 'c': {
            digits[0] = static_cast<char>(va_arg(args, int));
            text = digits;
            textLength = 1;
            break;
        }
        case 's': {
            text = va_arg(args, const char *);
            if (!text) text = "(null)";
            size_t max = precision >= 0 ? static_cast<size_t>(precision) : kLimit;
            textLength = static_cast<int>(strnlen(text, max));
            break;
        }
        case '%': out.Put('%'); continue;
        default:
            // Not a conversion: the text is copied as it stands.
            for (const char *q = start; q <= p && *q; ++q) out.Put(*q);
            if (!*p) --p;
            continue;
        }
        if (text) {
            int pad = width > textLength ? width - textLength : 0;
            if (!left) out.Repeat(' ', pad);
            for (int i = 0; i < textLength; ++i) out.Put(text[i]);
            if (left) out.Repeat(' ', pad);
            continue;
        }
        int prefixLength = static_cast<int>(std::strlen(prefix));
        int zeros = precision > digitCount ? precision - digitCount : 0;
        int body = prefixLength + zeros + digitCount;
        int pad = width > body ? width - body : 0;
        if (zero && !left && precision < 0) zeros += pad, pad = 0;
        if (!left) out.Repeat(' ', pad);
        for (int i = 0; i < prefixLength; ++i) out.Put(prefix[i]);
        out.Repeat('0', zeros);
        for (int i = 0; i < digitCount; ++i) out.Put(digits[i]);
        if (left) out.Repeat(' ', pad);
    }
    buffer[out.length] = '\0';
    return out.length;
}

int wsprintfA(LPSTR buffer, LPCSTR format, ...) {
    va_list args;
    va_start(args, format);
    int n = wvsprintfA(buffer, format, args);
    va_end(args);
    return n;
}
