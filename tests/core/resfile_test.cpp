// The .res reader on this test's own embedded resources (the library's
// resource script) and on damaged copies of them.
#include "core/embedded.h"
#include "core/resfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace core::res;

namespace {

std::vector<Entry> OwnEntries() {
    core::ResourceImage image = core::ModuleResourceImage();
    std::vector<Entry> entries;
    EXPECT_TRUE(ReadEntries(image.data, image.size, &entries));
    return entries;
}

TEST(ResourceFile, TruncatedDataIsNeverReadPastItsEnd) {
    core::ResourceImage image = core::ModuleResourceImage();
    ASSERT_GT(image.size, 0u);
    for (size_t n = 0; n <= image.size; n += (n < 600 ? 1 : 7)) {
        std::vector<unsigned char> part(image.data, image.data + n);  // exactly n bytes on the heap
        std::vector<Entry> entries;
        ReadEntries(part.data(), part.size(), &entries);
        for (const Entry &e : entries) EXPECT_LE(e.data + e.size, part.data() + part.size()) << n;
        std::string text;
        if (FindString(entries, 555, &text)) {
            EXPECT_EQ(text, " ");
        }
        const Entry *d = FindEntry(entries, Id::Ordinal(kTypeDialog), Id::Name("ABOUTBOX"));
        if (d) {
            EXPECT_LE(d->data + d->size, part.data() + part.size());
        }
    }
}

TEST(ResourceFile, IdsFromTheCallersArgument) {
    struct Case {
        const char *argument;
        bool isOrdinal;
        uint16_t ordinal;
        const char *name;
    } cases[] = {
        {reinterpret_cast<const char *>(uintptr_t(5)), true, 5, ""},
        {"#123", true, 123, ""},
        {"AboutBox", false, 0, "ABOUTBOX"},
        {"caf\xe9", false, 0, "CAF\xc9"},  // Windows-1252 letters ignore case too
    };
    for (const Case &c : cases) {
        std::optional<Id> id = Id::FromArgument(c.argument);
        ASSERT_TRUE(id);
        EXPECT_EQ(id->isOrdinal, c.isOrdinal);
        EXPECT_EQ(id->ordinal, c.ordinal);
        EXPECT_EQ(id->name, c.name);
    }
    EXPECT_FALSE(Id::FromArgument(nullptr));
    EXPECT_FALSE(Id::Ordinal(5) == Id::Name("5"));
}

TEST(ResourceFile, FindsByTypeNameAndLanguage) {
    std::vector<Entry> entries = OwnEntries();
    ASSERT_FALSE(entries.empty());
    for (const Entry &e : entries) EXPECT_FALSE(e.type.isOrdinal && e.type.ordinal == 0);  // the format mark

    const Entry *about = FindEntry(entries, Id::Ordinal(kTypeDialog), Id::Name("aboutbox"));
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->name.name, "ABOUTBOX");
    EXPECT_EQ(FindEntry(entries, Id::Ordinal(kTypeDialog), Id::Name("aboutbox"), about->language), about);
    // No entry in the language asked for: any entry of that type and name.
    EXPECT_EQ(
        FindEntry(entries, Id::Ordinal(kTypeDialog), Id::Name("aboutbox"), uint16_t(about->language + 1)),
        about);
    EXPECT_EQ(FindEntry(entries, Id::Ordinal(kTypeMenu), Id::Name("aboutbox")), nullptr);

    // Two entries of one type and name: the one in the language asked for.
    std::vector<Entry> twice = {*about, *about};
    twice[1].language = 0x0407;
    EXPECT_EQ(FindEntry(twice, about->type, about->name, uint16_t(0x0407)), &twice[1]);
    EXPECT_EQ(FindEntry(twice, about->type, about->name), &twice[0]);

    std::string text;
    ASSERT_TRUE(FindString(entries, 514, &text));
    EXPECT_EQ(text, "ZVEXT Functions");
    EXPECT_FALSE(FindString(entries, 3, &text));  // a missing text in a block that exists
}

TEST(ResourceFile, DamagedHeadersAreRefused) {
    // A header that claims more data than there is, and one whose name runs
    // past the header's end; the entry before them is kept.
    const uint8_t ok[32] = {4, 0, 0, 0, 0x20, 0, 0, 0, 0xFF, 0xFF, 6, 0, 0xFF, 0xFF, 1, 0};
    const uint8_t lying[32] = {0xFF, 0xFF, 0, 0, 0x20, 0, 0, 0, 0xFF, 0xFF, 4, 0, 0xFF, 0xFF, 1, 0};
    const uint8_t unended[16] = {0, 0, 0, 0, 0x10, 0, 0, 0, 'A', 0, 'B', 0, 'C', 0, 'D', 0};
    for (const auto &[bad, badSize] : {std::pair{lying, sizeof lying}, std::pair{unended, sizeof unended}}) {
        std::vector<uint8_t> image(ok, ok + sizeof ok);
        image.resize(image.size() + 4, 0);  // the data of the first entry
        image.insert(image.end(), bad, bad + badSize);
        std::vector<Entry> entries;
        EXPECT_FALSE(ReadEntries(image.data(), image.size(), &entries));
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].type, Id::Ordinal(6));
        EXPECT_EQ(entries[0].size, 4u);
    }
}

}  // namespace
