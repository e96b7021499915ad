// The Windows-1252 tables and the one conversion between the code page
// and Unicode (UTF-8, UTF-16), written once for both layers.
#include "core/cp1252.h"

namespace core::cp1252 {

namespace {

// Bytes 0x80-0x9F and the characters they stand for.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Case pairs whose letters lie outside the Latin-1 block.
struct CasePair {
    unsigned char lower, upper;
};
constexpr CasePair kExtraPairs[] = {
    {0x9A, 0x8A},  // s caron
    {0x9C, 0x8C},  // ligature oe
    {0x9E, 0x8E},  // z caron
    {0xFF, 0x9F},  // y diaeresis
};

}  // namespace

unsigned char Upper(unsigned char c) {
    if (c >= 'a' && c <= 'z') return c - 0x20;
    // 0xF7 is the division sign; 0xDF (sharp s) has no single-byte capital.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    for (const CasePair &p : kExtraPairs)
        if (p.lower == c) return p.upper;
    return c;
}

unsigned char Lower(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    for (const CasePair &p : kExtraPairs)
        if (p.upper == c) return p.lower;
    return c;
}

char32_t ToUnicode(unsigned char c) { return c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : c; }

unsigned char FromUnicode(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c) return static_cast<unsigned char>(0x80 + i);
    return '?';
}

void AppendUtf8(std::string &out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string ToUtf8(std::string_view ansi) {
    std::string out;
    out.reserve(ansi.size() + 8);
    for (char c : ansi) AppendUtf8(out, ToUnicode(static_cast<unsigned char>(c)));
    return out;
}

std::string ToUtf16(std::string_view ansi, bool bigEndian) {
    std::string out;
    out.reserve(ansi.size() * 2);
    for (char c : ansi) {
        // Every character of the code page lies in the basic plane.
        char16_t u = static_cast<char16_t>(ToUnicode(static_cast<unsigned char>(c)));
        char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    }
    return out;
}

namespace {

// The length of the UTF-8 sequence at pos and its character; 0 when the
// byte there begins no complete, shortest-form sequence of a character.
size_t Utf8Sequence(std::string_view s, size_t pos, char32_t &c) {
    unsigned char b = static_cast<unsigned char>(s[pos]);
    size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || pos + n > s.size()) return 0;
    c = n == 1 ? b : b & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        unsigned char d = static_cast<unsigned char>(s[pos + k]);
        if ((d & 0xC0) != 0x80) return 0;
        c = (c << 6) | (d & 0x3F);
    }
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kLeast[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return n;
}

}  // namespace

namespace {

// FromUtf8, and whether every character had its own byte.
std::string Utf8ToAnsi(std::string_view utf8, std::vector<uint32_t> *from, bool &exact) {
    std::string out;
    out.reserve(utf8.size());
    if (from) from->clear();
    exact = true;
    for (size_t pos = 0; pos < utf8.size();) {
        char32_t c = 0;
        size_t n = Utf8Sequence(utf8, pos, c);
        if (n == 0) {
            c = '?';
            n = 1;
            exact = false;
        }
        int units = c > 0xFFFF ? 2 : 1;
        for (int k = 0; k < units; ++k) {
            unsigned char b = units == 2 ? '?' : FromUnicode(c);
            if (b == '?' && c != U'?') exact = false;
            out += static_cast<char>(b);
            if (from) from->push_back(static_cast<uint32_t>(pos));
        }
        pos += n;
    }
    if (from) from->push_back(static_cast<uint32_t>(utf8.size()));
    return out;
}

}  // namespace

std::string FromUtf8(std::string_view utf8, std::vector<uint32_t> *from) {
    bool exact;
    return Utf8ToAnsi(utf8, from, exact);
}

std::optional<std::string> FromUtf8Exact(std::string_view utf8) {
    bool exact;
    std::string ansi = Utf8ToAnsi(utf8, nullptr, exact);
    if (!exact) return std::nullopt;
    return ansi;
}

std::string FromUtf16(std::string_view bytes, bool bigEndian, std::vector<uint32_t> *from) {
    std::string out;
    size_t units = bytes.size() / 2;
    out.reserve(units);
    if (from) from->clear();
    bool highBefore = false;
    for (size_t i = 0; i < units; ++i) {
        unsigned char a = static_cast<unsigned char>(bytes[2 * i]),
                      b = static_cast<unsigned char>(bytes[2 * i + 1]);
        char16_t u = static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
        // A surrogate, paired or not, is a unit without a character of the code page.
        bool surrogate = u >= 0xD800 && u <= 0xDFFF;
        out += static_cast<char>(surrogate ? '?' : FromUnicode(u));
        bool pairEnd = u >= 0xDC00 && u <= 0xDFFF && highBefore;
        highBefore = u >= 0xD800 && u <= 0xDBFF;
        if (from) from->push_back(static_cast<uint32_t>(pairEnd ? 2 * i - 2 : 2 * i));
    }
    if (from) from->push_back(static_cast<uint32_t>(2 * units));
    return out;
}

}  // namespace core::cp1252
