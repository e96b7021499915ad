// The file name functions as a script sees them through zvhost, with C:
// holding the working directory WORK, D: at its root and no E:.
#include "run_host.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(FileNamesThroughTheHost, ScriptSeesTheExpandedPieces) {
    zvtest::ScratchFolder scratch{"zvhostnames"};
    const std::string root = scratch.Root();
    scratch.MakeFolders({"c/WORK", "d"});
    const char *script =
        "FULLPATH(\"report.txt\")\n"
        "FULLPATH(\"\")\n"
        "FULLPATH(\"d:x\")\n"
        "FULLPATH(\"/\")\n"
        "FULLPATH(\"...\\a\")\n"
        "FULLPATH(\"E:x\")\n"
        "FULLPATH(\"E:\\x\")\n"
        "GETFILEDRIVE(\"\\\\srv\\share\\dir\\f.txt\")\n"
        "GETFILEDIR(\"\\\\srv\\share\\dir\\f.txt\")\n"
        "GETFILEDIR(\"\\\\srv\")\n"
        "GETFILEPATH(\"c:\\report.txt\")\n"
        "GETFILENAME(\"\")\n"
        "GETFILENAME(\".profile\")\n"
        "GETFILEEXT(\".profile\")\n"
        "GETFILEEXT(\"x.\")\n";
    HostRun run = RunScript(script, root + "/c/WORK", "C=" + root + "/c;D=" + root + "/d", root + "/win");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "str C:\\WORK\\REPORT.TXT\n"
              "str C:\\WORK\n"
              "str D:\\X\n"
              "str C:\\\n"
              "str C:\\WORK\\...\\A\n"
              "str <INVALID/PATH>\n"
              "str E:\\X\n"
              "str \\\\\n"
              "str SRV\\SHARE\\DIR\n"
              "str \\\n"
              "str C:\n"
              "str WORK\n"
              "str \n"
              "str PROFILE\n"
              "str \n");
}
