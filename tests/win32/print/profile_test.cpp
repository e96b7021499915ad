// The system profile: win.ini-style text through the INI engine, the
// configured file, and no entry without a file or a CUPS default.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <windows.h>

#include "cups.h"
#include "print_fixture.h"

namespace {

using namespace printtest;

// win.ini goes through the same INI engine as the library's profiles.
TEST(Profile, ParsesWinIniText) {
    std::string path =
        WriteFile("parsed.ini",
                  "; comment\r\n[Windows]\r\n  Device = Office Printer,PRNDRV,LPT1:  \r\nload=\r\n"
                  "[windows]\ndevice=second wins? no\n[Quoted]\nq=\"  spaced  \"\nbroken line\n[empty]\n");
    setenv("SIZEPROBE_WIN_INI", path.c_str(), 1);
    const char *missing = "(missing)";
    struct Case {
        const char *section, *key;
        bool found;
        const char *value;
    } cases[] = {
        {"windows", "device", true, "Office Printer,PRNDRV,LPT1:"},
        {"WINDOWS", "DEVICE", true, "Office Printer,PRNDRV,LPT1:"},
        {"windows", "load", true, ""},
        {"quoted", "q", true, "  spaced  "},
        {"windows", "missing", false, nullptr},
        {"empty", "device", false, nullptr},
        {"nowhere", "device", false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        char v[80];
        GetProfileStringA(c.section, c.key, missing, v, sizeof v);
        EXPECT_EQ(std::string(v) != missing, c.found);
        if (c.found) {
            EXPECT_EQ(std::string(v), c.value);
        }
    }
    setenv("SIZEPROBE_WIN_INI", "", 1);
}

// A win.ini with a byte-order mark reads as its ANSI text, as the
// library's profiles do.
TEST(Profile, WinIniWithAByteOrderMark) {
    std::string le("\xFF\xFE", 2);
    for (char c : std::string("[windows]\r\ndevice=LE,DRV,PORT\r\n")) le += std::string{c, '\0'};
    struct Case {
        const char *file;
        std::string bytes, value;
    } cases[] = {
        {"utf8.ini", "\xEF\xBB\xBF[windows]\ndevice=Caf\xC3\xA9,DRV,PORT\n", "Caf\xE9,DRV,PORT"},
        {"utf16.ini", le, "LE,DRV,PORT"},
    };
    for (const Case &c : cases) {
        setenv("SIZEPROBE_WIN_INI", WriteFile(c.file, c.bytes).c_str(), 1);
        char v[80];
        GetProfileStringA("windows", "device", "(missing)", v, sizeof v);
        EXPECT_EQ(std::string(v), c.value) << c.file;
    }
    setenv("SIZEPROBE_WIN_INI", "", 1);
}

TEST(Profile, GetProfileStringFromTheConfiguredFile) {
    std::string entry = std::string(100, 'D') + ",DRV,PORT";
    std::string path = WriteFile("win.ini", "[windows]\ndevice=" + entry + "\n[ports]\nLPT1:=\nCOM1:=9600\n");
    setenv("SIZEPROBE_WIN_INI", path.c_str(), 1);

    struct {
        char buffer[80];
        char guard[8];
    } out;
    std::memset(&out, 'G', sizeof out);
    EXPECT_EQ(GetProfileStringA("windows", "device", ",,,", out.buffer, 80), 79u);
    EXPECT_EQ(std::string(out.buffer), entry.substr(0, 79));
    EXPECT_EQ(std::string(out.guard, 8), std::string(8, 'G'));

    // A missing key gives the default; CUPS has no default destination here.
    char small[80];
    EXPECT_EQ(GetProfileStringA("windows", "nothing", "fallback  ", small, sizeof small), 8u);
    EXPECT_STREQ(small, "fallback");

    // The keys of a section, each ended by a NUL and the list by two.
    char keys[16];
    std::memset(keys, 'G', sizeof keys);
    EXPECT_EQ(GetProfileStringA("ports", nullptr, "", keys, sizeof keys), 12u);
    EXPECT_EQ(std::string(keys, 13), std::string("LPT1:\0COM1:\0\0", 13));
    char tight[8];
    EXPECT_EQ(GetProfileStringA("ports", nullptr, "", tight, sizeof tight), 6u);
    EXPECT_EQ(std::string(tight, 8), std::string("LPT1:\0\0\0", 8));  // the last name cut, two NULs

    setenv("SIZEPROBE_WIN_INI", "", 1);
}

TEST(Profile, NoFileAndNoCupsMeansNoEntry) {
    setenv("SIZEPROBE_WIN_INI", (TempDir() + "/no-such.ini").c_str(), 1);
    char buffer[80];
    EXPECT_EQ(GetProfileStringA("windows", "device", ",,,", buffer, sizeof buffer), 3u);
    EXPECT_STREQ(buffer, ",,,");
    EXPECT_EQ(win32::CupsDefaultPrinterEntry(), "");
    setenv("SIZEPROBE_WIN_INI", "", 1);
}

}  // namespace
