// The program's resources as the layer reads them: the menu template and
// its labels, and damaged images refused within their bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <windows.h>

#include "resources.h"

namespace {

TEST(Resources, TheMenuIsTheOnlyResource) {
    const auto &entries = win32::ProgramResources();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0].type.isOrdinal);
    EXPECT_EQ(entries[0].type.ordinal, core::res::kTypeMenu);
    EXPECT_EQ(entries[0].name.name, "VELLUM");
    EXPECT_EQ(entries[0].language, 1033);
}

TEST(Resources, MenuLoadsByNameIgnoringCase) {
    std::vector<win32::MenuItem> menu;
    ASSERT_TRUE(win32::LoadProgramMenu("Vellum", &menu));
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[0].text, "&File");
    EXPECT_TRUE(menu[0].popup());
    ASSERT_EQ(menu[0].items.size(), 3u);
    EXPECT_EQ(menu[0].items[0].text, "&Print");
    EXPECT_EQ(menu[0].items[0].id, 1);
    EXPECT_TRUE(menu[0].items[1].separator);
    EXPECT_EQ(menu[0].items[2].text, "E&xit");
    EXPECT_EQ(menu[0].items[2].id, 2);
    EXPECT_EQ(menu[1].text, "&Help");
    ASSERT_EQ(menu[1].items.size(), 1u);
    EXPECT_EQ(menu[1].items[0].text, "&About Vellum...");
    EXPECT_EQ(menu[1].items[0].id, 3);

    std::vector<win32::MenuItem> none;
    EXPECT_FALSE(win32::LoadProgramMenu("Other", &none));
    EXPECT_FALSE(win32::LoadProgramMenu(MAKEINTRESOURCEA(1), &none));
}

TEST(Resources, DamagedImagesAreRefusedWithinTheirBytes) {
    const auto &entries = win32::ProgramResources();
    const core::res::Entry &menu = entries[0];
    // Every cut of the menu template is refused (or read whole), never read past.
    for (size_t n = 0; n < menu.size; ++n) {
        std::vector<uint8_t> cut(menu.data, menu.data + n);
        std::vector<win32::MenuItem> items;
        EXPECT_FALSE(win32::ParseMenuTemplate(cut.data(), cut.size(), &items)) << n;
    }
    // A .res image cut anywhere inside its menu entry.
    std::vector<uint8_t> image(32, 0);
    const uint8_t empty[32] = {0, 0, 0, 0, 0x20, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0};
    std::memcpy(image.data(), empty, 32);
    for (size_t n = 33; n < 32 + 32; ++n) {
        std::vector<uint8_t> cut(image);
        cut.resize(n, 0x41);
        std::vector<core::res::Entry> parsed;
        core::res::ReadEntries(cut.data(), cut.size(), &parsed);  // must not crash or overread
    }
    // A header that claims more data than there is.
    std::vector<uint8_t> lying = image;
    const uint8_t header[] = {0xFF, 0xFF, 0, 0, 0x20, 0, 0, 0, 0xFF, 0xFF, 4, 0, 0xFF, 0xFF, 1, 0};
    lying.insert(lying.end(), header, header + sizeof header);
    lying.resize(lying.size() + 16, 0);
    std::vector<core::res::Entry> parsed;
    EXPECT_FALSE(core::res::ReadEntries(lying.data(), lying.size(), &parsed));
    EXPECT_TRUE(parsed.empty());
}

TEST(Resources, MnemonicLabels) {
    struct Case {
        const char *text, *label;
    } cases[] = {
        {"&File", "_File"},
        {"E&xit", "E_xit"},
        {"&About Vellum...", "_About Vellum..."},
        {"Fish && Chips", "Fish & Chips"},
        {"snake_case", "snake__case"},
        {"&Open\tCtrl+O", "_Open"},
        {"trailing&", "trailing_"},
    };
    for (const Case &c : cases) EXPECT_EQ(win32::MnemonicLabel(c.text), c.label) << c.text;
}

}  // namespace
