// Windows that cannot be made: no registered class, no display.
#include <gtest/gtest.h>

#include <windows.h>

namespace {

TEST(Windows, NothingWithoutARegisteredClassOrADisplay) {
    EXPECT_EQ(RegisterClassA(nullptr), 0);
    EXPECT_EQ(CreateWindowExA(0, "Unregistered", "t", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr,
                              nullptr, nullptr),
              nullptr);
    EXPECT_FALSE(IsWindow(nullptr));
    EXPECT_FALSE(ShowWindow(nullptr, SW_SHOW));
    PAINTSTRUCT ps;
    EXPECT_EQ(BeginPaint(nullptr, &ps), nullptr);
}

}  // namespace
