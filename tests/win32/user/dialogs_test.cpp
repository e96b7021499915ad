// Message boxes without a display: what each style asks for (its buttons,
// default first, and its icon) is logged as the box would show it, and the
// call answers 0, as a box that cannot be made does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <windows.h>

#include "scratch_folder.h"

namespace {

TEST(Dialogs, MessageBoxStylesWithoutADisplay) {
    zvtest::ScratchFolder scratch{"sp-dialogs-test-"};
    std::string log = scratch.Path("events.log");
    setenv("SIZEPROBE_EVENT_LOG", log.c_str(), 1);
    // The types the layer's header has no name for are written as numbers:
    // 2 abort, retry, ignore; 3 yes, no, cancel; 5 retry, cancel.
    struct Case {
        UINT type;
        const char *caption, *text, *logged;
    } cases[] = {
        {MB_OK, "Box", "plain", "caption=Box icon=none buttons=OK text=plain"},
        {MB_OKCANCEL | MB_ICONQUESTION, "Box", "a", "caption=Box icon=question buttons=OK+Cancel text=a"},
        {2 | MB_ICONHAND, "Box", "a", "caption=Box icon=error buttons=Abort+Retry+Ignore text=a"},
        {3 | MB_ICONEXCLAMATION, "Box", "a", "caption=Box icon=warning buttons=Yes+No+Cancel text=a"},
        {MB_YESNO | MB_ICONINFORMATION, "Box", "a", "caption=Box icon=information buttons=Yes+No text=a"},
        {5, "Box", "a", "caption=Box icon=none buttons=Retry+Cancel text=a"},
        // Types past the known ones are an OK box; line breaks stay on one log line.
        {0x0F, "Box", "two\r\nlines", "caption=Box icon=none buttons=OK text=two\\r\\nlines"},
        {MB_OK, nullptr, nullptr, "caption=Error icon=none buttons=OK text="},
    };
    std::string expected;
    for (const Case &c : cases) {
        EXPECT_EQ(MessageBoxA(nullptr, c.text, c.caption, c.type), 0) << c.logged;
        expected += std::string("messagebox ") + c.logged + "\n";
    }
    unsetenv("SIZEPROBE_EVENT_LOG");
    std::ifstream in(log);
    std::ostringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), expected);
}

}  // namespace
