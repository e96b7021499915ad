// The Linux layer's window side without a display: the program's menu
// resource, the message queue without windows, the cursors, the screen's
// stand-in and the windows that cannot be made.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <windows.h>

#include "display_screen.h"
#include "resources.h"
#include "screen.h"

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
    // The separator takes a place of its own in items, so E&xit is at index 2 although it is the
    // second command.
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
    // A failed lookup returns false for an unknown name and for an ordinal alike; the menu is
    // stored under a name, so ordinal 1 does not find it.
    EXPECT_FALSE(win32::LoadProgramMenu("Other", &none));
    EXPECT_FALSE(win32::LoadProgramMenu(MAKEINTRESOURCEA(1), &none));
}

TEST(Resources, DamagedImagesAreRefusedWithinTheirBytes) {
    const auto &entries = win32::ProgramResources();
    const core::res::Entry &menu = entries[0];
    // Every cut of the menu template is refused (or read whole), never read past.
    for (size_t n = 0; n < menu.size; ++n) {
        // Copying exactly n bytes puts the end of the allocation at the cut, so a memory checker
        // can notice a read beyond it. At n = 0 the vector is empty and data() may be null, which
        // the parser must refuse without reading.
        std::vector<uint8_t> cut(menu.data, menu.data + n);
        std::vector<win32::MenuItem> items;
        EXPECT_FALSE(win32::ParseMenuTemplate(cut.data(), cut.size(), &items)) << n;
    }
    // A .res image cut anywhere inside its menu entry.
    std::vector<uint8_t> image(32, 0);
    const uint8_t empty[32] = {0, 0, 0, 0, 0x20, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0};
    std::memcpy(image.data(), empty, 32);
    // The empty entry fills the first 32 bytes, so lengths 33 to 63 leave 1 to 31 filler bytes,
    // too few for another header of that size. The result is not checked, since only staying
    // within the bytes matters here.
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
    // Sixteen zeros bring the second header to 32 bytes, like the first, and the image ends just
    // where the claimed data would begin.
    lying.resize(lying.size() + 16, 0);
    std::vector<core::res::Entry> parsed;
    EXPECT_FALSE(core::res::ReadEntries(lying.data(), lying.size(), &parsed));
    // A refusal leaves no partial result: the empty entry in front was well formed, yet nothing is
    // handed back.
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
    // One ampersand becomes the underscore GTK uses for mnemonics, and a doubled one becomes a
    // plain ampersand. An underscore already in the text is doubled so that GTK shows it
    // literally, and everything from the tab on, the shortcut text, is dropped.
    for (const Case &c : cases) EXPECT_EQ(win32::MnemonicLabel(c.text), c.label) << c.text;
}

TEST(Messages, PostedMessagesThenQuitWithoutWindows) {
    EXPECT_TRUE(PostMessageA(nullptr, WM_USER, 1, 2));
    EXPECT_TRUE(PostMessageA(nullptr, WM_USER + 1, 3, 4));
    PostQuitMessage(5);
    MSG m;
    EXPECT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, (UINT)WM_USER);
    EXPECT_EQ(m.wParam, 1u);
    EXPECT_EQ(m.lParam, 2);
    EXPECT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, (UINT)WM_USER + 1);
    // GetMessageA returns FALSE for WM_QUIT, which is what ends a message loop, and it does so
    // only after both posted messages have come out. The exit code 5 travels in wParam.
    EXPECT_FALSE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, (UINT)WM_QUIT);
    EXPECT_EQ(m.wParam, 5u);
    // Messages for windows that do not exist are refused.
    EXPECT_FALSE(PostMessageA(reinterpret_cast<HWND>(0x1234), WM_USER, 0, 0));
    EXPECT_EQ(SendMessageA(reinterpret_cast<HWND>(0x1234), WM_USER, 0, 0), 0);
    // m still holds the quit message, so there is no window procedure to call and the result is 0.
    EXPECT_EQ(DispatchMessageA(&m), 0);
}

// PeekMessageA answers at once: the same queue in the same order, a message
// left in place without PM_REMOVE, and FALSE when the queue is empty.
TEST(Messages, PeekLooksWithoutWaiting) {
    MSG m;
    // This holds only if the tests before it emptied the queue.
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_TRUE(PostMessageA(nullptr, WM_USER, 7, 8));
    EXPECT_TRUE(PostMessageA(nullptr, WM_USER + 1, 0, 0));
    EXPECT_TRUE(PeekMessageA(&m, nullptr, WM_USER + 1, WM_USER + 1, PM_NOREMOVE));
    EXPECT_EQ(m.message, (UINT)WM_USER + 1);  // the filter passes over the first
    EXPECT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, (UINT)WM_USER);
    EXPECT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, (UINT)WM_USER);
    EXPECT_EQ(m.wParam, 7u);
    EXPECT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, (UINT)WM_USER + 1);
    PostQuitMessage(3);
    // The quit message follows the same rule as the others: PM_NOREMOVE leaves it waiting, the
    // next call with PM_REMOVE takes it, and after that the queue is empty.
    EXPECT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, (UINT)WM_QUIT);
    EXPECT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.wParam, 3u);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PeekMessageA(nullptr, nullptr, 0, 0, PM_REMOVE));
}

TEST(Cursors, DisplayCountAndStandardCursors) {
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW), wait = LoadCursorA(nullptr, IDC_WAIT);
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(wait, nullptr);
    EXPECT_NE(arrow, wait);
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
    EXPECT_NE(LoadIconA(nullptr, IDI_APPLICATION), nullptr);

    SetCursor(arrow);
    // SetCursor returns the cursor it replaces. The first call's result is ignored because the
    // cursor set before this test is unknown.
    EXPECT_EQ(SetCursor(wait), arrow);
    EXPECT_EQ(GetCursor(), wait);
    EXPECT_EQ(SetCursor(arrow), wait);

    // ShowCursor returns the count after its change, so subtracting one gives the count before the
    // call. Starting from 0 the calls give 1, 0, -1 and 0, which leaves the count as it was found.
    int start = ShowCursor(TRUE) - 1;
    EXPECT_EQ(ShowCursor(FALSE), start);
    EXPECT_EQ(ShowCursor(FALSE), start - 1);
    EXPECT_EQ(ShowCursor(TRUE), start);
}

TEST(Screen, LogicalResolutionFromTheDesktopSetting) {
    struct Case {
        int xft, dpi;
    } cases[] = {{-1, 96},          {0, 96},           {96 * 1024, 96},
                 {120 * 1024, 120}, {144 * 1024, 144}, {97 * 1024 + 600, 98}};
    // The setting is in 1024ths of a dot per inch and is rounded to the nearest whole: 97 * 1024 +
    // 600 is about 97.59 and gives 98. An unset value, -1 or 0, falls back to 96.
    for (const Case &c : cases) EXPECT_EQ(win32::DpiFromXftSetting(c.xft), c.dpi) << c.xft;
    // Without a display the screen is the documented stand-in.
    win32::DeviceInfo info = win32::GetScreenDeviceInfo();
    EXPECT_EQ(info.logPixelsX, 96);
    EXPECT_GT(info.width, 0);
    win32::DeviceInfo none;
    EXPECT_FALSE(win32::DisplayScreenInfo(&none));
    HDC screenDc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(screenDc, nullptr);
    EXPECT_EQ(GetDeviceCaps(screenDc, HORZRES), win32::kStandInScreen.width);
    EXPECT_EQ(GetDeviceCaps(screenDc, LOGPIXELSY), win32::kStandInScreen.logPixelsY);
    DeleteDC(screenDc);
}

TEST(Windows, NothingWithoutARegisteredClassOrADisplay) {
    EXPECT_EQ(RegisterClassA(nullptr), 0);
    // The class name is unknown, so creation returns a null handle instead of a window.
    EXPECT_EQ(CreateWindowExA(0, "Unregistered", "t", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr,
                              nullptr, nullptr),
              nullptr);
    EXPECT_FALSE(IsWindow(nullptr));
    EXPECT_FALSE(ShowWindow(nullptr, SW_SHOW));
    PAINTSTRUCT ps;
    EXPECT_EQ(BeginPaint(nullptr, &ps), nullptr);
}

}  // namespace
