// SETWINDOWTEXT and SHOWWINDOW without a display, where no handle names a
// window (the pseudo-windows of the running-program walk included).
#include <gtest/gtest.h>

#include <stdlib.h>

#include "frame.h"
#include "recording_host.h"

namespace {

enum { SETWINDOWTEXT = 0, SHOWWINDOW = 8 };

TEST(WindowsWithoutDisplay, NoHandleNamesAWindow) {
    unsetenv("DISPLAY");
    RecordingHost host;
    for (int handle : {0, 0x10, 0x100, 0x4000, 0x8000, 0xFFFF}) {
        ASSERT_EQ(host.Call(SETWINDOWTEXT, {Arg::Int(handle), Arg::Text("Title")}), 0);
        EXPECT_EQ(host.resultValue, 0) << handle;
        ASSERT_EQ(host.Call(SHOWWINDOW, {Arg::Int(handle), Arg::Int(5), Arg::Int(99)}), 0);
        EXPECT_EQ(host.resultValue, 0) << handle;
        EXPECT_EQ(host.RequestsOf(HSVC_GET_INT_ARG).size(), 2u) << "a third argument was read";
        host.requests.clear();
    }
}

TEST(WindowsWithoutDisplay, BothArgumentsReadBeforeAnyTest) {
    unsetenv("DISPLAY");
    RecordingHost host;
    ASSERT_EQ(host.Call(SETWINDOWTEXT, {Arg::Int(0), Arg::Text("x")}), 0);
    ASSERT_EQ(host.requests.size(), 3u);
    EXPECT_EQ(host.requests[0].op, HSVC_GET_INT_ARG);
    EXPECT_EQ(host.requests[1].op, HSVC_GET_STRING_ARG);
    EXPECT_EQ(host.requests[2].op, HSVC_SET_RESULT);
}

TEST(WindowsWithoutDisplay, OneArgumentIsTooFew) {
    RecordingHost host;
    for (int index : {SETWINDOWTEXT, SHOWWINDOW}) {
        host.requests.clear();
        EXPECT_EQ(host.Call(index, {Arg::Int(1)}), ERR_TOO_FEW_ARGS);
        EXPECT_TRUE(host.requests.empty());
        EXPECT_EQ(host.block.resultType, TYPE_INT);
    }
}

}  // namespace
