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
    // `n` bytes at once, as many as the limit leaves room for.
    void Append(const char *text, int n) {
        int room = kLimit - 1 - length;
        if (n > room) n = room;
        if (n <= 0) return;
        std::memcpy(buffer + length, text, static_cast<size_t>(n));
        length += n;
    }
    void Repeat(char c, int n) {
        int room = kLimit - 1 - length;
        if (n > room) n = room;
        if (n <= 0) return;
        std::memset(buffer + length, c, static_cast<size_t>(n));
        length += n;
    }
};

// Digits of `value` in `base`, most significant first, into `digits`; returns the count.
int Digits(uint64_t value, unsigned base, bool upper, char *digits) {
    const char *set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char reversed[24];
    int n = 0;
    if (base == 10) {
        // A constant divisor: a multiplication, not a division, a digit.
        do {
            reversed[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value);
    } else {
        do {
            reversed[n++] = set[value & 15];
            value >>= 4;
        } while (value);
    }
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
            // The text up to the next conversion, copied whole.
            const char *run = p;
            while (p[1] && p[1] != '%') ++p;
            out.Append(run, static_cast<int>(p - run + 1));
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
            out.Append(text, textLength);
            if (left) out.Repeat(' ', pad);
            continue;
        }
        int prefixLength = static_cast<int>(std::strlen(prefix));
        int zeros = precision > digitCount ? precision - digitCount : 0;
        int body = prefixLength + zeros + digitCount;
        int pad = width > body ? width - body : 0;
        if (zero && !left && precision < 0) zeros += pad, pad = 0;
        if (!left) out.Repeat(' ', pad);
        out.Append(prefix, prefixLength);
        out.Repeat('0', zeros);
        out.Append(digits, digitCount);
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
