// The bounded copies, and the profile readers' answers built on them.
#include "core/bounded.h"
#include "core/profile_read.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace core;

namespace {

// Runs the bounded copies into buffers prefilled with this byte and compares the whole buffer, so
// a test sees what was written and also what was left alone. After does this for CopyText and
// CopyList and checks a guard behind the buffer. The profile test fills its own buffer and goes
// through the ini functions instead.
const char kUntouched = '\x7f';

// The buffer after a copy into its first `size` bytes, with a guard behind.
template <typename Copy>
std::string After(size_t size, Copy copy, size_t *returned) {
    // The four spare bytes belong to the string, so a short overrun stays in owned memory and
    // shows up in the comparison below.
    std::string buffer(size + 4, kUntouched);
    *returned = copy(buffer.data(), size);
    EXPECT_EQ(buffer.substr(size), std::string(4, kUntouched)) << "written past the buffer";
    return buffer.substr(0, size);
}

// The returned length leaves out the NUL: "abcdef" in 4 bytes keeps 3 characters and returns 3.
// With size 1 only the NUL fits, and with size 0 nothing is written.
TEST(BoundedCopy, TextIsCutAtItsNulAndToTheBuffer) {
    struct Case {
        std::string_view text;
        size_t size;
        std::string buffer;
        size_t returned;
    } cases[] = {
        {"abcdef", 4, std::string("abc\0", 4), 3},
        {"abc", 4, std::string("abc\0", 4), 3},
        {"abc", 8, std::string("abc\0\x7f\x7f\x7f\x7f", 8), 3},
        {"abc", 1, std::string("\0", 1), 0},
        {"abc", 0, "", 0},
        {std::string_view("ab\0cd", 5), 8, std::string("ab\0\x7f\x7f\x7f\x7f\x7f", 8), 2},
    };
    for (const Case &c : cases) {
        size_t n = 0;
        EXPECT_EQ(After(
                      c.size, [&](char *b, size_t s) { return CopyText(c.text, b, s); }, &n),
                  c.buffer)
            << c.text << " size " << c.size;
        EXPECT_EQ(n, c.returned) << c.text << " size " << c.size;
    }
}

// The count includes each name's own NUL but not the one ending the list: 6 + 5 + 6 = 17 for the
// full list, which therefore needs 18 bytes. A cut list keeps two bytes for the NULs and returns
// size - 2, so 17 bytes hold 15 characters of text.
TEST(BoundedCopy, ListEndsWithTwoNulsWhereverItIsCut) {
    const std::vector<std::string_view> names = {"alpha", "beta", "gamma"};
    struct Case {
        std::vector<std::string_view> names;
        size_t size;
        std::string buffer;
        size_t returned;
    } cases[] = {
        {names, 20, std::string("alpha\0beta\0gamma\0\0\x7f\x7f", 20), 17},
        {names, 18, std::string("alpha\0beta\0gamma\0\0", 18), 17},
        {names, 17, std::string("alpha\0beta\0gamm\0\0", 17), 15},  // the last name cut
        {names, 10, std::string("alpha\0be\0\0", 10), 8},
        {names, 7, std::string("alpha\0\0", 7), 5},  // cut just after a name
        {names, 2, std::string("\0\0", 2), 0},
        {names, 1, std::string("\0", 1), 0},
        {names, 0, "", 0},
        {{}, 4, std::string("\0\0\x7f\x7f", 4), 0},
        {{}, 1, std::string("\0", 1), 0},
        // An empty name would end the list early: it is left out. A name is
        // taken up to its NUL.
        {{"a", "", "b"}, 8, std::string("a\0b\0\0\x7f\x7f\x7f", 8), 4},
        {{std::string_view("a\0x", 3), "b"}, 8, std::string("a\0b\0\0\x7f\x7f\x7f", 8), 4},
        {{""}, 4, std::string("\0\0\x7f\x7f", 4), 0},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        size_t n = 0;
        EXPECT_EQ(After(
                      c.size, [&](char *b, size_t s) { return CopyList(c.names, b, s); }, &n),
                  c.buffer)
            << "case " << i;
        EXPECT_EQ(n, c.returned) << "case " << i;
    }
}

TEST(BoundedCopy, ProfileAnswersForNullSectionsAndKeys) {
    // "[]" is a later section of the name "" (the lines before the first
    // header): never listed, never read.
    const std::string text = "w=0\n[a]\nk1=1\n[]\nx=2\n[b]\nk2=\"two\"\n[A]\nk3=3\n";
    struct Case {
        const char *section, *key;
        std::optional<std::string> buffer;  // nothing: the value is missing
    } cases[] = {
        {nullptr, nullptr, std::string("a\0b\0\0", 5)},
        {nullptr, "ignored", std::string("a\0b\0\0", 5)},
        {"A", nullptr, std::string("k1\0\0", 4)},  // the first section of the name
        {"missing", nullptr, std::string("\0\0", 2)},
        {"b", "k2", std::string("two\0", 4)},
        {"b", "k1", std::nullopt},
        {"", "x", std::nullopt},
        {"", "w", std::string("0\0", 2)},
        {" ", nullptr, std::string("w\0\0", 3)},
    };
    for (const Case &c : cases) {
        char buffer[16];
        std::memset(buffer, kUntouched, sizeof buffer);
        std::optional<size_t> n = ini::CopyProfileEntry(text, c.section, c.key, buffer, sizeof buffer);
        EXPECT_EQ(n.has_value(), c.buffer.has_value()) << (c.section ? c.section : "null");
        if (n && c.buffer) {
            EXPECT_EQ(std::string(buffer, c.buffer->size()), *c.buffer);
        }
        if (!n) {
            EXPECT_EQ(buffer[0], kUntouched);
        }
    }
    char buffer[8];
    EXPECT_EQ(ini::CopyProfileDefault("dflt  ", buffer, sizeof buffer), 4u);
    EXPECT_STREQ(buffer, "dflt");
    EXPECT_EQ(ini::CopyProfileDefault(nullptr, buffer, sizeof buffer), 0u);
    EXPECT_STREQ(buffer, "");
}

}  // namespace
