// The Linux layer under the library: case mapping, string tables (this
// test embeds the library's resources as its own), the resource lookup a
// host uses on the library's module, and the clock.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

TEST(AnsiUpper, Windows1252Mapping) {
    struct Case {
        unsigned char in, out;
    } cases[] = {
        {'a', 'A'},   {'z', 'Z'},   {'A', 'A'},   {'0', '0'},   {'{', '{'},   {'`', '`'},
        {0xE0, 0xC0}, {0xE9, 0xC9}, {0xFE, 0xDE}, {0xF7, 0xF7}, {0xDF, 0xDF}, {0xFF, 0x9F},
        {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E}, {0xB5, 0xB5}, {0xC9, 0xC9}, {0x80, 0x80},
    };
    for (const Case &c : cases) {
        char text[2] = {static_cast<char>(c.in), 0};
        AnsiUpper(text);
        EXPECT_EQ(static_cast<unsigned char>(text[0]), c.out) << int(c.in);
    }
    char text[] = "Hello, w\xF6rld";
    AnsiUpper(text);
    EXPECT_STREQ(text, "HELLO, W\xD6RLD");
    EXPECT_EQ(lstrlen(text), 12);
    EXPECT_EQ(lstrlen(""), 0);
}

TEST(Lstrcpyn, CopiesAtMostSizeLessOneAndTerminates) {
    struct Case {
        const char *src;
        int size;
        const char *expected;
    } cases[] = {
        {"abcdef", 4, "abc"},
        {"abc", 4, "abc"},
        {"abc", 1, ""},
        {"", 8, ""},
    };
    for (const Case &c : cases) {
        char buffer[8];
        memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(lstrcpyn(buffer, c.src, c.size), buffer);
        EXPECT_STREQ(buffer, c.expected) << c.src << " size " << c.size;
        for (int i = c.size; i < (int)sizeof buffer; ++i) EXPECT_EQ(buffer[i], 'x') << "byte " << i;
    }
    char untouched[2] = {'x', 'x'};
    lstrcpyn(untouched, "abc", 0);
    EXPECT_EQ(untouched[0], 'x');
}

TEST(GetModuleFileName, TheProgramsPathCutToTheBuffer) {
    char full[4096];
    int n = GetModuleFileName(0, full, sizeof full);
    ASSERT_GT(n, 0);
    EXPECT_EQ(n, (int)strlen(full));
    EXPECT_NE(strstr(full, "win16_tests"), nullptr) << full;

    char small[8];
    memset(small, 'x', sizeof small);
    EXPECT_EQ(GetModuleFileName(0, small, 5), 5);  // cut: the size is the answer
    EXPECT_EQ(strncmp(small, full, 4), 0);
    EXPECT_EQ(small[4], '\0');
    EXPECT_EQ(small[5], 'x');

    EXPECT_EQ(GetModuleFileName(0, small, 0), 0);
    EXPECT_EQ(small[0], full[0]);  // untouched
    EXPECT_EQ(GetModuleFileName((HINSTANCE)7, full, sizeof full), 0);
}

TEST(LoadString, CopiesCutAndTerminated) {
    HINSTANCE self = ZvSelfInstance();
    char buffer[64];
    EXPECT_EQ(LoadString(self, 514, buffer, sizeof buffer), 15);
    EXPECT_STREQ(buffer, "ZVEXT Functions");
    EXPECT_EQ(LoadString(self, 514, buffer, 6), 5);
    EXPECT_STREQ(buffer, "ZVEXT");
    EXPECT_EQ(LoadString(self, 514, buffer, 1), 0);
    EXPECT_STREQ(buffer, "");
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(LoadString(self, 514, buffer, 0), 0);
    EXPECT_EQ(buffer[0], '#');
    // Missing texts: in a block that exists, in one that does not, and ids
    // beyond 16 bits that must not wrap onto a real text.
    for (UINT id : {3u, 556u, 4000u, 65535u, 65536u + 514u}) {
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(LoadString(self, id, buffer, sizeof buffer), 0) << id;
        EXPECT_STREQ(buffer, "") << id;
    }
    EXPECT_EQ(LoadString(0x7777, 514, buffer, sizeof buffer), 0);
}

// Reads little-endian fields of a resource.
struct Reader {
    const unsigned char *p;
    size_t at = 0;
    uint16_t Word() {
        uint16_t w = static_cast<uint16_t>(p[at] | (p[at + 1] << 8));
        at += 2;
        return w;
    }
    uint32_t Dword() {
        uint32_t lo = Word();
        return lo | (static_cast<uint32_t>(Word()) << 16);
    }
    std::string Text() {  // a UTF-16 text of ASCII characters, or "#n" for an ordinal
        if (p[at] == 0xFF && p[at + 1] == 0xFF) {
            at += 2;
            return "#" + std::to_string(Word());
        }
        std::string s;
        for (uint16_t u; (u = Word()) != 0;) s.push_back(static_cast<char>(u));
        return s;
    }
    void Align() { at = (at + 3) & ~size_t(3); }
};

class LibraryModule : public ::testing::Test {
protected:
    void SetUp() override {
        module = LoadLibrary(ZVEXT_SO);
        ASSERT_NE(module, 0);
    }
    void TearDown() override { FreeLibrary(module); }
    HINSTANCE module = 0;
};

TEST_F(LibraryModule, ExportsAndStringTable) {
    for (const char *name : {"LIBMAIN", "WEP", "ZVLIBLOAD", "ZVLIBRESET", "ZVLIBFUNC", "ZVLIBSFUNC",
                             "ZVGETVERSION", "ZVGETERRSTR", "ZVGETHELP"})
        EXPECT_NE(GetProcAddress(module, name), nullptr) << name;
    EXPECT_EQ(GetProcAddress(module, "GetIntArg"), nullptr);
    EXPECT_EQ(GetProcAddress(module, "AnsiUpper"), nullptr);
    char buffer[64];
    EXPECT_GT(LoadString(module, 1, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "Requires Zorvan version 1.3 or later");
    EXPECT_EQ(LoadLibrary("/nonexistent/libzvext.so"), 0);
}

// The version resource, read as the UTF-16 texts it holds: the description
// and the version 1.0.
TEST_F(LibraryModule, VersionResourceCarriesTheDescription) {
    HRSRC found = FindResource(module, MAKEINTRESOURCE(1), MAKEINTRESOURCE(16));
    ASSERT_NE(found, nullptr);
    const char *data = static_cast<const char *>(LockResource(LoadResource(module, found)));
    std::string narrow;
    for (DWORD i = 0; i + 1 < SizeofResource(module, found); i += 2) narrow += data[i] ? data[i] : '|';
    EXPECT_NE(narrow.find("FileDescription||Function library for Zorvan. Free to use and to copy"),
              std::string::npos)
        << narrow;
    EXPECT_NE(narrow.find("FileVersion||1.0|"), std::string::npos) << narrow;
}

TEST_F(LibraryModule, AboutDialogTemplate) {
    HRSRC found = FindResource(module, "AboutBox", RT_DIALOG);
    ASSERT_NE(found, nullptr);
    const unsigned char *data = static_cast<const unsigned char *>(LockResource(LoadResource(module, found)));
    ASSERT_NE(data, nullptr);
    Reader r{data};
    uint32_t style = r.Dword();
    const uint32_t kModalFrame = 0x80, kSetFont = 0x40, kCaption = 0x00C00000, kSysMenu = 0x00080000;
    EXPECT_EQ(style & (kModalFrame | kSetFont | kCaption | kSysMenu),
              kModalFrame | kSetFont | kCaption | kSysMenu);
    r.Dword();               // extended style
    EXPECT_EQ(r.Word(), 5);  // controls
    EXPECT_EQ(r.Word(), 23);
    EXPECT_EQ(r.Word(), 20);
    EXPECT_EQ(r.Word(), 140);
    EXPECT_EQ(r.Word(), 97);
    EXPECT_EQ(r.Text(), "");  // no menu
    EXPECT_EQ(r.Text(), "");  // standard class
    EXPECT_EQ(r.Text(), "About ZVEXT");
    EXPECT_EQ(r.Word(), 8);
    EXPECT_EQ(r.Text(), "Helv");

    struct Control {
        std::string cls;
        uint16_t id;
        const char *text;
        uint16_t x, y, cx, cy;
        uint32_t style;
    } expected[] = {
        {"#130", 0xFFFF, "ZVEXTIcon", 5, 5, 16, 16, 0x10000003},  // visible static icon
        {"#130", 720, "ZVEXT ", 40, 15, 60, 10, 0x00020001},      // centred, group
        {"#130", 721, nullptr, 10, 30, 120, 10, 0x00020001},
        {"#130", 722, nullptr, 15, 44, 110, 34, 0x00020001},
        {"#128", 1, "OK", 50, 83, 40, 12, 0x00010001},  // default push, tab stop
    };
    for (const Control &c : expected) {
        r.Align();
        uint32_t cstyle = r.Dword();
        r.Dword();
        EXPECT_EQ(r.Word(), c.x);
        EXPECT_EQ(r.Word(), c.y);
        EXPECT_EQ(r.Word(), c.cx);
        EXPECT_EQ(r.Word(), c.cy);
        EXPECT_EQ(r.Word(), c.id);
        EXPECT_EQ(r.Text(), c.cls);
        std::string text = r.Text();
        if (c.text) {
            EXPECT_EQ(text, c.text);
        } else {
            EXPECT_FALSE(text.empty());
        }
        EXPECT_EQ(cstyle & c.style, c.style) << c.id;
        EXPECT_NE(cstyle & 0x40000000u, 0u) << c.id;  // child window
        r.Word();                                     // creation data
    }
    EXPECT_LE(r.at, SizeofResource(module, found));
}

TEST_F(LibraryModule, IconIsOne32By32SixteenColourImage) {
    HRSRC group = FindResource(module, "ZVEXTICON", RT_GROUP_ICON);
    ASSERT_NE(group, nullptr);
    Reader g{static_cast<const unsigned char *>(LockResource(LoadResource(module, group)))};
    EXPECT_EQ(g.Word(), 0);
    EXPECT_EQ(g.Word(), 1);  // icons
    EXPECT_EQ(g.Word(), 1);  // one image
    uint16_t widthHeight = g.Word();
    EXPECT_EQ(widthHeight, 32 | (32 << 8));
    EXPECT_EQ(g.Word() & 0xFF, 16);  // colours
    g.Word();
    EXPECT_EQ(g.Word(), 4);  // bits per pixel
    g.Dword();
    uint16_t id = g.Word();

    HRSRC image = FindResource(module, MAKEINTRESOURCE(id), RT_ICON);
    ASSERT_NE(image, nullptr);
    Reader b{static_cast<const unsigned char *>(LockResource(LoadResource(module, image)))};
    EXPECT_EQ(b.Dword(), 40u);
    EXPECT_EQ(b.Dword(), 32u);
    EXPECT_EQ(b.Dword(), 64u);  // colour and mask rows
    EXPECT_EQ(b.Word(), 1);
    EXPECT_EQ(b.Word(), 4);
    // Header, 16-colour palette, 4-bit image and 1-bit mask.
    EXPECT_EQ(SizeofResource(module, image), 40u + 64 + 512 + 128);
    EXPECT_EQ(FindResource(module, "NOSUCHICON", RT_GROUP_ICON), nullptr);
}

TEST(Clock, ReadsTheLocalDateAndTime) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        struct timespec ts;
        clock_gettime(CLOCK_REALTIME, &ts);
        time_t before = ts.tv_sec;
        struct dosdate_t date;
        struct dostime_t now;
        _dos_getdate(&date);
        _dos_gettime(&now);
        clock_gettime(CLOCK_REALTIME, &ts);
        if (ts.tv_sec != before) continue;
        struct tm fields;
        localtime_r(&before, &fields);
        EXPECT_EQ(date.year, static_cast<unsigned>(fields.tm_year + 1900));
        EXPECT_EQ(date.month, fields.tm_mon + 1);
        EXPECT_EQ(date.day, fields.tm_mday);
        EXPECT_EQ(date.dayofweek, fields.tm_wday);
        EXPECT_EQ(now.hour, fields.tm_hour);
        EXPECT_EQ(now.minute, fields.tm_min);
        EXPECT_EQ(now.second, fields.tm_sec);
        EXPECT_LT(now.hsecond, 100);
        return;
    }
    ADD_FAILURE() << "clock never stable";
}

}  // namespace
