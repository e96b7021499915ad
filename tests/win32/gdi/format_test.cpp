// wsprintfA's conversions and its 1024-byte limit.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

namespace {

// Runs wsprintfA into local buffers and compares the text it leaves there, and in places the count
// it returns, which leaves out the terminator. Integer cases are rows of a table fed to one
// parameterised test; separate tests take several arguments at once, strings, output past the
// limit and a percent sign with nothing after it.
struct FormatCase {
    const char *format;
    int value;
    const char *expected;
};

class Formats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Formats, Integers) {
    char buffer[64];
    const FormatCase &c = GetParam();
    int n = wsprintfA(buffer, c.format, c.value);
    EXPECT_STREQ(buffer, c.expected);
    EXPECT_EQ(n, static_cast<int>(std::strlen(c.expected)));
}

// The same 32 bits read differently by conversion: -1 under %u is 4294967295. "100%%" uses no
// argument, and the unknown %q is expected back as it stands.
INSTANTIATE_TEST_SUITE_P(Table, Formats,
                         ::testing::Values(FormatCase{"%d", 0, "0"},
                                           FormatCase{"%d", -2147483647 - 1, "-2147483648"},
                                           FormatCase{"%i", 42, "42"}, FormatCase{"%5d|", -42, "  -42|"},
                                           FormatCase{"%-5d|", 42, "42   |"},
                                           FormatCase{"%05d", -42, "-0042"}, FormatCase{"%.3d", 7, "007"},
                                           FormatCase{"%u", -1, "4294967295"}, FormatCase{"%x", 255, "ff"},
                                           FormatCase{"%#X", 255, "0XFF"}, FormatCase{"%lx", 4096, "1000"},
                                           FormatCase{"%c", 'A', "A"}, FormatCase{"100%%", 0, "100%"},
                                           FormatCase{"%q", 1, "%q"}));

TEST(Format, TheSweepLine) {
    char buffer[64];
    wsprintfA(buffer, "This %d.%d point font is %d pixels high", 127 / 10, 127 % 10, 17);
    EXPECT_STREQ(buffer, "This 12.7 point font is 17 pixels high");
}

TEST(Format, Strings) {
    char buffer[64];
    wsprintfA(buffer, "[%s|%6s|%-4s|%.2s]", "ab", "cd", "e", "fgh");
    EXPECT_STREQ(buffer, "[ab|    cd|e   |fg]");
}

TEST(Format, NeverWritesMoreThan1024Bytes) {
    std::string longText(3000, 'x');
    // Twice the limit, filled with a marker, so a write past byte 1024 would land inside the
    // buffer and show.
    std::string buffer(2048, '#');
    int n = wsprintfA(&buffer[0], "%s%s", longText.c_str(), longText.c_str());
    // Of the 6000 characters asked for, 1023 are kept; the terminator at index 1023 is the 1024th
    // byte.
    EXPECT_EQ(n, 1023);
    EXPECT_EQ(buffer[1023], '\0');
    EXPECT_EQ(buffer[1024], '#');
}

TEST(Format, TrailingPercentEndsTheText) {
    char buffer[16];
    wsprintfA(buffer, "ab%");
    EXPECT_STREQ(buffer, "ab%");
}

}  // namespace
