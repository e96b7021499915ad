// The index of INI text answers each lookup as a pass over the text does.
#include "core/ini_index.h"

#include "core/inifile.h"

#include <gtest/gtest.h>

#include <string>

using core::ini::FindValue;

namespace {

TEST(IniIndex, IndexAnswersAsTheTextReader) {
    const std::string text =
        "; comment=not a key\r\n"
        "top=before any header\r\n"
        "[First]\r\n"
        "  Key = one  \r\n"
        "key=second of the name\r\n"
        "Quoted=\"  padded  \"\r\n"
        "Empty=\r\n"
        "[broken\r\n"
        "After=still in First\r\n"
        "[second]\n"
        "a=1\n"
        "[FIRST]\n"
        "Key=later section\n"
        "Only=in the later section\n"
        "  [ Spaced ]  \n"
        "\xE9t\xE9=\xC9T\xC9\n"
        "=no name\n"
        "[ ]\n"
        "hidden=behind the first section \"\"\n"
        "last=no line end";
    core::ini::Index index(text);
    const char *queries[][2] = {
        {"First", "Key"},        {"first", "KEY"},     {" First ", " key "}, {"First", "Quoted"},
        {"First", "Empty"},      {"First", "After"},   {"First", "Only"},    {"second", "A"},
        {"Spaced", "\xC9T\xC9"}, {"spaced", ""},       {"Spaced", "last"},   {"Missing", "a"},
        {"second", "missing"},   {"[broken", "After"}, {"", "top"},          {" ", "hidden"},
        {"", "comment"},
    };
    for (auto &q : queries) {
        SCOPED_TRACE(std::string(q[0]) + "/" + q[1]);
        EXPECT_EQ(FindValue(index, q[0], q[1]), FindValue(text, q[0], q[1]));
    }
}

TEST(IniIndex, LargeIndexAnswersAsTheTextReader) {
    // Enough names for the tables to grow several times, sections given
    // twice and keys given twice in other case, entries before any section.
    std::string text = "before=none\n";
    for (int s = 0; s < 300; ++s) {
        text += "[Sec" + std::to_string(s % 200) + "]\n";  // 100 sections come twice
        for (int k = 0; k < 60; ++k)
            text += "key" + std::to_string(k) + "=" + std::to_string(s * 1000 + k) + "\n";
        text += "KEY7=again\n";
    }
    core::ini::Index index(text);
    for (int s = 0; s < 210; ++s)
        for (const std::string &k : {std::string("KEY7"), std::string("key59"), std::string("key60"),
                                     std::string("before"), "key" + std::to_string(s % 60)}) {
            std::string section = "sec" + std::to_string(s);
            ASSERT_EQ(FindValue(index, section, k), FindValue(text, section, k)) << section << "/" << k;
        }
}

}  // namespace
