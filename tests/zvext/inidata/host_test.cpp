// READINIDATA and WRITEINIDATA as a script sees them through zvhost, on a
// real file in the Windows directory.
#include "run_host.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

// Bare file names land in the Windows folder, here root/win. The path c:\win\APP.INI reaches the
// same file through the drive map and without regard to case, so Gamma joins Alpha and Beta in one
// section.
TEST(IniDataThroughTheHost, ScriptWritesAndReadsBack) {
    zvtest::ScratchFolder scratch{"zvhostini"};
    const std::string root = scratch.Root();
    const char *script =
        "WRITEINIDATA(\"Greek\", \"Alpha\", \"1\", \"app.ini\")\n"
        "WRITEINIDATA(\"Greek\", \"Beta\", \"2\", \"app.ini\")\n"
        "WRITEINIDATA(\"Greek\", \"Gamma\", \"3\", \"c:\\win\\APP.INI\")\n"
        "READINIDATA(\"GREEK\", \"\", \"\", \"app.ini\")\n"
        "READINIDATA(\"Greek\", \"beta\", \"none\", \"app.ini\")\n"
        "WRITEINIDATA(\"Greek\", \"Beta\", \"\", \"app.ini\")\n"
        "READINIDATA(\"Greek\", \"Beta\", \"none\", \"app.ini\")\n"
        "WRITEINIDATA(\"Other\", \"k\", \"v\", \"app.ini\")\n"
        "WRITEINIDATA(\"Other\", \"\", \"\", \"app.ini\")\n"
        "WRITEINIDATA(\"s\", \"k\", \"v\", \"c:\\missing\\app.ini\")\n"
        "WRITEINIDATA(\"s\", \"k\", \"v\", \"e:\\app.ini\")\n";
    HostRun run = RunScript(script, root, "C=" + root, root + "/win");
    EXPECT_EQ(run.status, 0);
    // One output line for each of the eleven statements, in order. The two closing zeros are the
    // writes to a folder that does not exist and to drive e:, which the map leaves out. Neither
    // failure stops the script or changes its exit status.
    EXPECT_EQ(
        run.out,
        "int 1\nint 1\nint 1\nstr Alpha|Beta|Gamma\nstr 2\nint 1\nstr none\nint 1\nint 1\nint 0\nint 0\n");
    std::ifstream in(root + "/win/app.ini", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // The blank line that set the deleted section apart stays.
    EXPECT_EQ(text.str(), "[Greek]\r\nAlpha=1\r\nGamma=3\r\n\r\n");
}
