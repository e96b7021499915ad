// The file dialogs' patterns: what a filter pattern takes, how a list
// splits, and which typed names are patterns.
#include "dialog/filepattern.h"

#include <gtest/gtest.h>

namespace {

using zv::dialogs::IsPattern;
using zv::dialogs::PatternMatches;
using zv::dialogs::SplitPatterns;

TEST(FilePattern, Matches) {
    struct Case {
        const char *pattern, *name;
        bool matches;
    } cases[] = {
        {"*.txt", "report.txt", true},
        {"*.TXT", "notes.txt", true},  // without regard to case
        {"*.txt", "report.txt.bak", false},
        {"*.*", "README", true},  // as under DOS
        {"*.*", "a.b", true},
        {"*", "", true},
        {"a?c", "abc", true},
        {"a?c", "ac", false},          // "?" is one character
        {"[a].txt", "[a].txt", true},  // brackets are themselves
        {"[a].txt", "a.txt", false},
        {"a\\b.txt", "a\\b.txt", true},  // and so are backslashes
        {"a\\b.txt", "ab.txt", false},
        {"*a*b", "xaxxb", true},
        {"*a*b", "xaxxbx", false},
        {"\xc9T\xc9.*", "\xe9t\xe9.doc", true},  // case of the Latin-1 letters
        {"report.txt", "report.txt", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PatternMatches(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

TEST(FilePattern, SplitsLists) {
    EXPECT_EQ(SplitPatterns("*.txt; *.doc ;;*.c"), (std::vector<std::string>{"*.txt", "*.doc", "*.c"}));
    EXPECT_EQ(SplitPatterns(""), std::vector<std::string>{});
    EXPECT_EQ(SplitPatterns(" ; "), std::vector<std::string>{});
    EXPECT_TRUE(IsPattern("*.png"));
    EXPECT_TRUE(IsPattern("a?"));
    EXPECT_FALSE(IsPattern("[a].txt"));
}

}  // namespace
