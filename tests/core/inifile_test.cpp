// The INI text model: what the reader finds, and what an edit changes.
#include "core/inifile.h"

#include <gtest/gtest.h>

using namespace core::ini;

namespace {

struct ReadCase {
    const char *text, *section, *key, *value;
};  // value null: missing

TEST(IniText, FindsValues) {
    const ReadCase cases[] = {
        {"[App]\r\nKey=Value\r\n", "app", "KEY", "Value"},
        {"  [ App ]  \n  key  =  spaced value  \n", "App", " key ", "spaced value"},
        {"[a]\nk=\"quoted \"\n", "a", "k", "quoted "},
        {"[a]\nk='x'\n", "a", "k", "x"},
        {"[a]\nk=\"x'\n", "a", "k", "\"x'"},
        {"[a]\n;k=1\nk=2", "a", "k", "2"},  // a comment, and no final line end
        {"[a]\nk=1\n[b]\nk=2\n", "b", "k", "2"},
        {"[a]\nk=1\nk=2\n", "a", "k", "1"},  // the first of two wins
        {"[a]\nk=1\n[a]\nk=2\nj=3\n", "a", "k", "1"},
        {"[a]\nk=1\n[a]\nj=3\n", "a", "j", nullptr},  // only the first section of a name counts
        {"k=0\n[a]\n", "a", "k", nullptr},            // entries before the first header are the section ""
        {"k=0\n[a]\n", " ", "k", "0"},
        {"[]\nk=1\n", "", "k", nullptr},  // a later section "": never read
        {"[ ]\nk=1\n", "", "k", nullptr},
        {"[a]\nk\nk=1\n", "a", "k", "1"},  // a key without a value reads as missing
        {"[a]\nk=\n", "a", "k", ""},
        {"[a]\nnoequals\n", "a", "noequals", nullptr},
        {"[a]\n=v\n", "a", "", nullptr},
        {"[a]\nk=v\r", "a", "k", "v"},  // a CR at the very end is a line end
        // CR LF, LF and a lone CR each end one line
        {"[a]\rk=v\rj=w\r", "A", "j", "w"},
        {"[a]\rk=1\r[b]\rk=2", "a", "k", "1"},
        {"[S]\r\r\nk=v\r\r\n", "s", "k", "v"},
        {"[a]\nk=1\r[b]\r\nk=2\n", "b", "k", "2"},
        {"[a]\nk=x=y\n", "a", "k", "x=y"},
        {"[\xc4]\n\xc9=1\n", "\xe4", "\xe9", "1"},  // ANSI letters compare without case
        {"[a\nk=1\n", "a", "k", nullptr},
        {"", "a", "k", nullptr},
    };
    for (const ReadCase &c : cases) {
        std::optional<std::string_view> v = FindValue(c.text, c.section, c.key);
        EXPECT_EQ(v.has_value(), c.value != nullptr) << c.text;
        if (v && c.value) {
            EXPECT_EQ(*v, c.value) << c.text;
        }
    }
}

TEST(IniText, NamesEqualWithoutCaseHashAlike) {
    const char *same[][2] = {
        {"App", "APP"}, {"key one", "KEY ONE"}, {"\xe4\xf6\xfc", "\xc4\xd6\xdc"}, {"\x9a\x9c", "\x8a\x8c"},
        {"", ""},
    };
    for (auto &p : same) {
        EXPECT_TRUE(SameName(p[0], p[1])) << p[0];
        EXPECT_EQ(NameHash(p[0]), NameHash(p[1])) << p[0];
    }
    // Sharp s has no upper case of its own here; y diaeresis has one.
    EXPECT_FALSE(SameName("\xdf", "SS"));
    EXPECT_EQ(NameHash("\xff"), NameHash("\x9f"));
}

TEST(IniText, ListsNames) {
    const char *text = "[a]\nk1=1\n; c=3\nbad\nK2 = 2\nk1=again\n[b]\nk3=3\n[A]\nk4=4\n";
    std::vector<std::string_view> keys = KeyNames(text, "A");
    EXPECT_EQ(keys, (std::vector<std::string_view>{"k1", "K2"}));
    EXPECT_TRUE(KeyNames(text, "missing").empty());
    EXPECT_EQ(SectionNames(text), (std::vector<std::string_view>{"a", "b"}));
    const char *crs = "[a]\rk1=1\rk2=2\r[b]\rk3=3\r";
    EXPECT_EQ(KeyNames(crs, "a"), (std::vector<std::string_view>{"k1", "k2"}));
    EXPECT_EQ(SectionNames(crs), (std::vector<std::string_view>{"a", "b"}));
}

struct EditCase {
    const char *text, *section, *key, *value, *result;
};  // result null: unchanged

TEST(IniText, EditsChangeOnlyTheirLines) {
    const EditCase cases[] = {
        // new file and new sections
        {"", "s", "k", "v", "[s]\r\nk=v\r\n"},
        {"[s]\nk=v", "t", "j", "w", "[s]\nk=v\n\n[t]\nj=w\n"},
        {"[s]\nk=1\n\n", "t", "x", "1", "[s]\nk=1\n\n[t]\nx=1\n"},
        {"k=0\n", "s", "k", "1", "k=0\n\n[s]\nk=1\n"},
        // new keys go behind the section's last entry, in the file's line ends
        {"[s]\nk=v\n\n[t]\nx=1\n", "S", "j", "w", "[s]\nk=v\nj=w\n\n[t]\nx=1\n"},
        {"[s]\r\n; c\r\n[t]\r\n", "s", "j", "w", "[s]\r\nj=w\r\n; c\r\n[t]\r\n"},
        {"[s]\nk=v", "s", "j", "w", "[s]\nk=v\nj=w"},
        {"[s]\r\nk=v\r", "s", "j", "w", "[s]\r\nk=v\r\nj=w"},
        {"[s]\nk=1\n\n\n", "s", "j", "2", "[s]\nk=1\nj=2\n\n\n"},
        // a file of lone CRs keeps them, and a mixed file keeps every line's own
        {"[s]\rk=v\r", "s", "j", "w", "[s]\rk=v\rj=w\r"},
        {"[s]\rk=v\r", "s", "k", "x", "[s]\rk=x\r"},
        {"[s]\rk=v", "t", "j", "w", "[s]\rk=v\r\r[t]\rj=w\r"},
        {"[s]\rk=1\rj=2\r", "s", "k", nullptr, "[s]\rj=2\r"},
        {"[s]\r\r\nk=v\r\r\n", "s", "k", "x", "[s]\r\r\nk=x\r\r\n"},
        {"[s]\nk=v\r[t]\r\n", "t", "j", "w", "[s]\nk=v\r[t]\r\nj=w\n"},
        // replacing keeps comments and lines the reader does not understand
        {"; top\r\n[s]\r\n; note\r\n  K = old\r\ngarbage\r\n\x01\x02\r\n", "s", "k", "new",
         "; top\r\n[s]\r\n; note\r\n  K=new\r\ngarbage\r\n\x01\x02\r\n"},
        {"[s]\nk=1\nk=2\n", "s", "k", "3", "[s]\nk=3\nk=2\n"},
        {"[s]\nk=v\n", "s", "k", "v", nullptr},
        // deleting keys and sections
        {"[s]\nk=1\nj=2\n", "s", "k", nullptr, "[s]\nj=2\n"},
        {"[s]\nk=1\nK=2\n[t]\nk=3\n", "s", "k", nullptr, "[s]\n[t]\nk=3\n"},
        {"[s]\nj=2\n", "s", "k", nullptr, nullptr},
        {"[t]\nk=2\n", "s", "k", nullptr, nullptr},
        {"[s]\nk=1\n\n; about t\n[t]\nx=1\n", "s", nullptr, nullptr, "\n; about t\n[t]\nx=1\n"},
        {"[s]\nk=1\n[t]\nx=1\n[S]\nk=2\n", "s", nullptr, "ignored", "[t]\nx=1\n"},
        // a key without a value is written in place and deleted
        {"[s]\njust\nk=1\n", "s", "just", "x", "[s]\njust=x\nk=1\n"},
        {"[s]\n  just  \nk=1\njust=2\n", "s", "JUST", nullptr, "[s]\nk=1\n"},
        // the section "": the lines before the first header
        {"", " ", "k", "v", "k=v\r\n"},
        {"[a]\nx=1\n", "", "k", "v", "k=v\n[a]\nx=1\n"},
        {"; c\nj=0\n\n[a]\n", "", "k", "v", "; c\nj=0\nk=v\n\n[a]\n"},
        {"k=0\n[a]\nk=1\n", "", "k", "v", "k=v\n[a]\nk=1\n"},
        {"k=0\nj=1\n[a]\n", "", "k", nullptr, "j=1\n[a]\n"},
        {"; top\nk=0\n; c\nj=1\n\n[a]\nx=1\n[]\ny=2\n", "", nullptr, nullptr, "; top\n\n[a]\nx=1\n"},
        {"[a]\nx=1\n", "", nullptr, nullptr, nullptr},
        {"[s]\nk=1", "s", nullptr, nullptr, ""},
        {"[t]\nk=1\n", "s", nullptr, nullptr, nullptr},
    };
    for (const EditCase &c : cases) {
        std::string out;
        bool changed = Edit(c.text, c.section, c.key, c.value, out);
        EXPECT_EQ(changed, c.result != nullptr) << c.text;
        if (changed && c.result) {
            EXPECT_EQ(out, c.result) << c.text;
        }
    }
}

// Bytes in UTF-16 with its mark, from ASCII text.
std::string Utf16(std::string_view ascii, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : ascii) out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    return out;
}
std::string Le(std::string_view s) { return Utf16(s, false); }
std::string Be(std::string_view s) { return Utf16(s, true); }
std::string U8(std::string_view s) { return "\xEF\xBB\xBF" + std::string(s); }

TEST(IniText, FilesWithAByteOrderMark) {
    struct Case {
        std::string before;
        const char *section, *key, *value;
        EditResult result;
        std::string after;
    };
    using R = EditResult;
    const std::string base = "[S]\r\nk=v\r\nj=1\r\n[T]\r\nx=2\r\n";
    const Case cases[] = {
        {U8(base), "S", "n", "w\xe9", R::Changed, U8("[S]\r\nk=v\r\nj=1\r\nn=w\xc3\xa9\r\n[T]\r\nx=2\r\n")},
        {U8(base), "s", "k", "\x80", R::Changed, U8("[S]\r\nk=\xe2\x82\xac\r\nj=1\r\n[T]\r\nx=2\r\n")},
        {U8(base), "S", "k", nullptr, R::Changed, U8("[S]\r\nj=1\r\n[T]\r\nx=2\r\n")},
        {U8(base), "S", nullptr, nullptr, R::Changed, U8("[T]\r\nx=2\r\n")},
        {U8(base), "S", "k", "v", R::Unchanged, ""},
        {U8(""), "S", "k", "v", R::Changed, U8("[S]\r\nk=v\r\n")},
        // bytes that are no UTF-8 and characters ANSI lacks stay as they are
        {U8("[S]\nk=\xff\xc4\x80\xf0\x9f\x98\x80\nj=1\n"), "S", "j", "2", R::Changed,
         U8("[S]\nk=\xff\xc4\x80\xf0\x9f\x98\x80\nj=2\n")},
        {U8("[S]\nk=\xf0\x9f\x98\x80\n"), "S", "n", "1", R::Changed, U8("[S]\nk=\xf0\x9f\x98\x80\nn=1\n")},
        {Le(base), "S", "n", "w", R::Changed, Le("[S]\r\nk=v\r\nj=1\r\nn=w\r\n[T]\r\nx=2\r\n")},
        {Le(base), "S", "k", "w", R::Changed, Le("[S]\r\nk=w\r\nj=1\r\n[T]\r\nx=2\r\n")},
        {Le(base), "S", "k", nullptr, R::Changed, Le("[S]\r\nj=1\r\n[T]\r\nx=2\r\n")},
        {Le(base), "S", nullptr, nullptr, R::Changed, Le("[T]\r\nx=2\r\n")},
        {Le(base), "U", "k", "v", R::Changed, Le(base + "\r\n[U]\r\nk=v\r\n")},
        {Le(""), "S", "k", "v", R::Changed, Le("[S]\r\nk=v\r\n")},
        {Le("[S]\nk=v\n"), "S", "n", "w", R::Changed, Le("[S]\nk=v\nn=w\n")},
        {Le(base) + "x", "S", "k", "w", R::Refused, ""},
        {Le(base) + "x", "S", "k", "v", R::Refused, ""},
        {Be(base), "S", "n", "w", R::Changed, Be("[S]\r\nk=v\r\nj=1\r\nn=w\r\n[T]\r\nx=2\r\n")},
        {Be(base), "S", "k", "w", R::Changed, Be("[S]\r\nk=w\r\nj=1\r\n[T]\r\nx=2\r\n")},
        {Be(base), "S", "k", nullptr, R::Changed, Be("[S]\r\nj=1\r\n[T]\r\nx=2\r\n")},
        {Be(base), "S", nullptr, nullptr, R::Changed, Be("[T]\r\nx=2\r\n")},
        {Be(""), "S", "k", "v", R::Changed, Be("[S]\r\nk=v\r\n")},
        {Be(base) + "x", "S", nullptr, nullptr, R::Refused, ""},
        // without a mark, the bytes are the text
        {"\xFF[S]\nk=v\n", "S", "k", "w", R::Changed, "\xFF[S]\nk=v\n\n[S]\nk=w\n"},
        {"k=1\n\xFF\xFE[S]\n", "", "k", nullptr, R::Refused, ""},  // a delete that would bare a mark
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        std::string out;
        EXPECT_EQ(EditFile(c.before, c.section, c.key, c.value, out), c.result) << "case " << i;
        if (c.result == R::Changed) {
            EXPECT_EQ(out, c.after) << "case " << i;
        }
    }
    // A value written in UTF-16 in either order: every ANSI byte has its character.
    std::string out;
    ASSERT_EQ(EditFile(Le("[S]\r\n"), "S", "k", "\xe9\x80\x81", out), R::Changed);
    EXPECT_EQ(out, Le("[S]\r\nk=") + std::string("\xe9\0\xac\x20\x81\0\r\0\n\0", 10));
    ASSERT_EQ(EditFile(Be("[S]\r\n"), "S", "k", "\xe9", out), R::Changed);
    EXPECT_EQ(out, Be("[S]\r\nk=") + std::string("\0\xe9\0\r\0\n", 6));
}

TEST(IniText, ReadsFilesWithAByteOrderMark) {
    struct Case {
        std::string bytes;
        const char *section, *key, *value;
    } cases[] = {
        {U8("[S]\r\nk=v\r\n"), "S", "k", "v"},
        {U8("[S]\nk=\xc3\xa9\xe2\x82\xac\n"), "S", "k", "\xe9\x80"},
        {U8("[S]\nk=\xc4\x80\xf0\x9f\x98\x80\xff|\n"), "S", "k", "????|"},
        {Le("[S]\r\nk=v\r\n"), "s", "K", "v"},
        {Le("[S]\r\nk=v\r\n") + "x", "S", "k", "v"},  // half a unit at the end is left out
        {Le("[S]\r\nk=") + std::string("\x00\x01\x3d\xd8\x00\xde\x00\xd8x\0\r\0", 12), "S", "k", "????x"},
        {Be("[S]\r\nk=v\r\n"), "S", "k", "v"},
        {Le("\r\n[S]\r\n"), "S", "k", nullptr},
    };
    for (const Case &c : cases) {
        std::optional<std::string> text = DecodedText(c.bytes);
        ASSERT_TRUE(text.has_value());
        std::optional<std::string_view> v = FindValue(*text, c.section, c.key);
        EXPECT_EQ(v.has_value(), c.value != nullptr) << c.bytes;
        if (v && c.value) {
            EXPECT_EQ(*v, c.value) << c.bytes;
        }
    }
    EXPECT_FALSE(DecodedText("[S]\r\nk=v\r\n").has_value());
    EXPECT_FALSE(DecodedText("\xEF\xBB[S]").has_value());
}

TEST(IniText, RefusesWhatWouldNotReadBack) {
    EXPECT_TRUE(CanWrite("s", "k", "a value; with = and [ ]"));
    EXPECT_TRUE(CanWrite("s", nullptr, nullptr));
    EXPECT_FALSE(CanWrite("s]x", "k", "v"));
    EXPECT_FALSE(CanWrite("s\n[t]", "k", "v"));
    EXPECT_FALSE(CanWrite("s", "k=x", "v"));
    EXPECT_FALSE(CanWrite("s", " ", "v"));
    EXPECT_FALSE(CanWrite("s", ";k", "v"));
    EXPECT_FALSE(CanWrite("s", "[k", "v"));
    EXPECT_FALSE(CanWrite("s", "k", "v\r\n[evil]"));
}

}  // namespace
