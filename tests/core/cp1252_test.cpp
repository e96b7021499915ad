// The Windows-1252 tables: case mapping and conversion to and from Unicode.
#include "core/cp1252.h"

#include <gtest/gtest.h>

using namespace core::cp1252;

namespace {

// Checks the byte tables in both directions: case mapping against known pairs and then over all
// 256 bytes, and conversion to Unicode and back. The UTF-8 test builds on the same conversion,
// from single bytes to whole texts.
TEST(Windows1252, CaseMapping) {
    struct Case {
        unsigned char lower, upper;
    } pairs[] = {
        {'a', 'A'},   {'z', 'Z'},   {0xE0, 0xC0}, {0xE9, 0xC9}, {0xFE, 0xDE},
        {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E}, {0xFF, 0x9F},
    };
    for (const Case &c : pairs) {
        EXPECT_EQ(Upper(c.lower), c.upper) << int(c.lower);
        EXPECT_EQ(Lower(c.upper), c.lower) << int(c.upper);
    }
    // Bytes without a case partner keep their value both ways.
    for (unsigned char c : {0x30, 0x7B, 0x60, 0x40, 0x5B, 0xF7, 0xD7, 0xDF, 0xB5, 0x80, 0xAA, 0x00})
        EXPECT_TRUE(Upper(c) == c && Lower(c) == c) << int(c);
    // Upper and lower undo each other wherever they change a byte.
    for (int c = 0; c < 256; ++c) {
        // The counter is an int because an unsigned char would wrap from 255 to 0 and never end
        // the loop.
        unsigned char b = static_cast<unsigned char>(c);
        if (Upper(b) != b) {
            EXPECT_EQ(Lower(Upper(b)), b) << c;
        }
        if (Lower(b) != b) {
            EXPECT_EQ(Upper(Lower(b)), b) << c;
        }
    }
}

TEST(Windows1252, EveryByteRoundTripsThroughUnicode) {
    for (int c = 0; c < 256; ++c) EXPECT_EQ(FromUnicode(ToUnicode(static_cast<unsigned char>(c))), c) << c;
    struct Case {
        unsigned char byte;
        char32_t unicode;
    } cases[] = {
        {0x80, 0x20AC}, {0x85, 0x2026}, {0x8A, 0x0160}, {0x9F, 0x0178},
        {0x81, 0x0081}, {0x9D, 0x009D}, {0xA0, 0x00A0}, {0xFF, 0x00FF},
    };
    // Bytes such as 0x81 map to the code point of the same number, which keeps the round trip
    // lossless.
    for (const Case &c : cases) EXPECT_EQ(ToUnicode(c.byte), c.unicode) << int(c.byte);
    for (char32_t missing : {char32_t(0x0100), char32_t(0x2603), char32_t(0x1F600)})
        EXPECT_EQ(FromUnicode(missing), '?');
}

TEST(Windows1252, ToUtf8) {
    EXPECT_EQ(ToUtf8("plain"), "plain");
    // 0xE9 becomes U+00E9 and takes two bytes, while 0x80 becomes U+20AC and takes three.
    EXPECT_EQ(ToUtf8("caf\xe9 \x80 \x85"), "caf\xc3\xa9 \xe2\x82\xac \xe2\x80\xa6");
    EXPECT_EQ(ToUtf8(std::string_view("a\0b", 3)), std::string("a\0b", 3));
    std::string out;
    // Called directly, since the four-byte form lies beyond what a single byte maps to.
    AppendUtf8(out, 0x1F600);
    EXPECT_EQ(out, "\xf0\x9f\x98\x80");
}

// Unicode text to ANSI: a character for each UTF-16 unit, '?' where the code
// page has none, and where each ANSI byte came from.
TEST(Windows1252, FromUtf8AndUtf16) {
    struct Case {
        std::string input;
        bool utf16, bigEndian;
        std::string ansi;
        std::vector<uint32_t> from;
    } cases[] = {
        {"a\xc3\xa9\xe2\x82\xac", false, false, "a\xe9\x80", {0, 1, 3, 6}},
        {"\xc2\x81\xc4\x80", false, false, "\x81?", {0, 2, 4}},               // U+0081 is the byte 0x81
        {"\xf0\x9f\x98\x80z", false, false, "??z", {0, 0, 4, 5}},             // above U+FFFF: two units
        {"\xff\xc3z\xe2\x82", false, false, "??z??", {0, 1, 2, 3, 4, 5}},     // no complete sequence
        {"\xc0\xaf\xed\xa0\x80", false, false, "?????", {0, 1, 2, 3, 4, 5}},  // overlong, surrogate
        {std::string("a\0\xac\x20\x3d\xd8\x00\xde\x00\xd8", 10),
         true,
         false,
         "a\x80???",
         {0, 2, 4, 4, 8, 10}},
        {std::string("\0a\x20\xacx", 5),
         true,
         true,
         "a\x80",
         {0, 2, 4}},  // an odd byte at the end is left out
    };
    for (const Case &c : cases) {
        std::vector<uint32_t> from;
        std::string ansi = c.utf16 ? FromUtf16(c.input, c.bigEndian, &from) : FromUtf8(c.input, &from);
        EXPECT_EQ(ansi, c.ansi) << c.input;
        EXPECT_EQ(from, c.from) << c.input;
    }
}

// Names that must stay the same name: the same conversion, and nothing
// wherever it had to put in a '?' of its own.
TEST(Windows1252, FromUtf8Exact) {
    struct Case {
        std::string utf8;
        std::string ansi;  // what FromUtf8 gives
        bool exact;
    } cases[] = {
        {"plain.txt", "plain.txt", true},
        {"caf\xc3\xa9 \xe2\x82\xac.txt", "caf\xe9 \x80.txt", true},  // e acute, euro sign
        {"why?.txt", "why?.txt", true},                              // its own '?' is kept
        {"\xc2\x81", "\x81", true},                                  // a C1 control the code page maps
        {"", "", true},
        {"\xe6\x97\xa5\xe6\x9c\xac.txt", "??.txt", false},  // no ANSI form
        {"\xf0\x9f\x98\x80", "??", false},                  // above U+FFFF
        {"cut\xc3", "cut?", false},                         // not UTF-8
        {"bad\xff", "bad?", false},
        {"\xc0\xaf", "??", false},       // overlong
        {"\xed\xa0\x80", "???", false},  // a surrogate
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FromUtf8(c.utf8), c.ansi) << c.utf8;
        EXPECT_EQ(FromUtf8Exact(c.utf8), c.exact ? std::optional<std::string>(c.ansi) : std::nullopt)
            << c.utf8;
    }
    std::string all;
    for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
    EXPECT_EQ(FromUtf8Exact(ToUtf8(all)), all);
}

TEST(Windows1252, EveryByteRoundTripsThroughUtf8AndUtf16) {
    std::string all;
    for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
    EXPECT_EQ(FromUtf8(ToUtf8(all)), all);
    EXPECT_EQ(FromUtf16(ToUtf16(all, false), false), all);
    EXPECT_EQ(FromUtf16(ToUtf16(all, true), true), all);
    EXPECT_EQ(ToUtf16("a\x80", false), std::string("a\0\xac\x20", 4));
    EXPECT_EQ(ToUtf16("a\x80", true), std::string("\0a\x20\xac", 4));
}

}  // namespace
