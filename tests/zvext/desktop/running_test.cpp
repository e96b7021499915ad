// ISRUNNING's wildcard matching, and the walk without a display, where every
// process of the user stands for one top-level window.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "frame.h"
#include "recording_host.h"
#include "run_host.h"
#include "scratch_folder.h"
#include "running.h"

namespace {

enum { ISRUNNING = 5 };

// A script run by zvhost without a display, with Z: as the root folder
// unless the drives are given.
HostRun RunWithoutDisplay(const std::string &script, const std::string &drives = "Z=/") {
    zvtest::ScratchFolder scratch{"zvrunning"};
    std::string path = scratch.Root() + "/case.zv";
    std::ofstream(path, std::ios::binary) << script;
    return RunHost({path}, "",
                   {{"DISPLAY", ""}, {"ZVEXT_DRIVES", drives == "scratch" ? "C=" + scratch.Root() : drives}});
}

TEST(WildcardMatch, CasesOfTheMatchingRules) {
    struct Case {
        const char *pattern, *name;
        int match;
    } cases[] = {
        {"editor.exe", "EDITOR.EXE", 1},
        {"editor", "EDITOR.EXE", 1},
        {"edi*", "EDITOR.EXE", 1},
        {"e?itor", "EDITOR.EXE", 1},
        {"editor.exe?", "EDITOR.EXE", 1},
        {"*.exe", "EDITOR.EXE", 1},
        {"*.exe", "README", 0},
        {"*x", "ABC", 1},
        {"*a.exe", "BANANA.EXE", 0},
        {"a*?c", "ABXC", 0},
        {"a*?c", "AB?C", 1},
        {"editor.exe", "EDIT", 0},
        {"edit????", "EDIT", 1},
        {"", "ANYTHING", 1},
        {"", "", 1},
        {"c:\\windows\\editor.exe", "C:\\WINDOWS\\EDITOR.EXE", 1},
        {"\\editor.exe", "C:\\WINDOWS\\EDITOR.EXE", 0},
        {"\xE9", "\xC9", 0},
        {"*", "", 1},
        {"x", "", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " / " << c.name;
}

// zvhost itself is a process of the user, so without a display it counts.
TEST(IsRunningWithoutDisplay, FindsTheHostByNameWildcardAndPath) {
    HostRun run = RunWithoutDisplay(
        "ISRUNNING(\"zvhost\")\n"
        "ISRUNNING(\"ZVHOST\")\n"
        "ISRUNNING(\"zvh*\")\n"
        "ISRUNNING(\"\")\n"
        "ISRUNNING(\"no-such-program-here\")\n"
        "ISRUNNING(\"\\zvhost\")\n"
        "ISRUNNING()\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "int 1\nint 1\nint 1\nint 1\nint 0\nint 0\nerror 0xFEFE\n");
}

TEST(IsRunningWithoutDisplay, WholeDosPathOfTheHost) {
    std::string dos = "Z:";
    for (char c : std::filesystem::canonical(ZVHOST).string())
        dos += c == '/' ? '\\' : static_cast<char>(toupper(c));
    std::string script = "ISRUNNING(\"" + dos + "\")\nISRUNNING(\"Z:\\NO\\SUCH\\ZVHOST\")";
    HostRun run = RunWithoutDisplay(script + "\n");
    EXPECT_EQ(run.out, "int 1\nint 0\n") << dos << run.err;
}

// A program outside every mapped drive goes by its file's name alone.
TEST(IsRunningWithoutDisplay, ProgramsOutsideTheDrivesByTheirFileName) {
    HostRun run = RunWithoutDisplay(
        "ISRUNNING(\"zvhost\")\n"
        "ISRUNNING(\"zvh*\")\n"
        "ISRUNNING(\"\\zvhost\")\n"
        "ISRUNNING(\"?:\\*zvhost\")\n"
        "ISRUNNING(\"no-such-program-here\")\n",
        "scratch");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "int 1\nint 1\nint 0\nint 0\nint 0\n");
}

TEST(IsRunningWithoutDisplay, PatternIsOnlyRead) {
    unsetenv("DISPLAY");
    RecordingHost host;
    ASSERT_EQ(host.Call(ISRUNNING, {Arg::Text("*.nothing-runs-as-this")}), 0);
    EXPECT_EQ(host.resultValue, 0);
    EXPECT_EQ(host.argTexts[0], "*.nothing-runs-as-this");
}

}  // namespace
