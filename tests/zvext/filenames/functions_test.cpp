// The six file name functions through ZVLIBFUNC, on a drive map set up as the
// table of the expansion tests: C: holds the working directory WORK, D: is at
// its root, E: is not mapped.
#include "recording_host.h"
#include "filenames.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

namespace {

enum { FULLPATH = 11, GETFILEDRIVE, GETFILEDIR, GETFILEPATH, GETFILENAME, GETFILEEXT };

class FileNameFunctions : public ::testing::Test {
protected:
    void SetUp() override {
        scratch.MakeFolders({"c/WORK", "d"});
        scratch.MapDrives("C=" + scratch.Path("c") + ";D=" + scratch.Path("d"));
        ASSERT_TRUE(scratch.Enter("c/WORK"));
        host.Reset();
    }
    std::string Call(int index, const std::string &name) {
        EXPECT_EQ(host.Call(index, {Arg::Text(name)}), 0);
        EXPECT_EQ(host.resultCount, 1);
        EXPECT_EQ(host.resultType, TYPE_STRING);
        return host.resultText;
    }
    zvtest::ScratchFolder scratch{"zvnames"};
    RecordingHost host;
};

TEST_F(FileNameFunctions, AnswerThroughTheHost) {
    struct Case {
        int index;
        const char *name;
        const char *result;
    } cases[] = {
        {FULLPATH, "report.txt", "C:\\WORK\\REPORT.TXT"},
        {FULLPATH, "", "C:\\WORK"},
        {FULLPATH, "d:x", "D:\\X"},
        {FULLPATH, "..\\a/b.c", "C:\\A\\B.C"},
        {FULLPATH, "E:\\x", "E:\\X"},
        {GETFILEDRIVE, "report.txt", "C:"},
        {GETFILEDIR, "c:\\docs\\report.txt", "\\DOCS"},
        {GETFILEDIR, "\\\\srv\\share\\dir\\f.txt", "SRV\\SHARE\\DIR"},
        {GETFILEPATH, "c:\\report.txt", "C:"},
        {GETFILENAME, "c:/dir/file.tar.gz", "FILE"},
        {GETFILENAME, "", "WORK"},
        {GETFILEEXT, "c:/dir/file.tar.gz", "TAR.GZ"},
        {GETFILEEXT, "readme", ""},
    };
    for (const Case &c : cases) EXPECT_EQ(Call(c.index, c.name), c.result) << c.index << " " << c.name;
}

TEST_F(FileNameFunctions, FailedExpansionGivesTheFailureTextUncut) {
    for (int index = FULLPATH; index <= GETFILEEXT; ++index)
        for (const char *name : {"C:\\..", "d:..", "E:x"})
            EXPECT_EQ(Call(index, name), ExpansionFailedText) << index << " " << name;
}

TEST_F(FileNameFunctions, LongArgumentIsCutAndLeftAlone) {
    std::string name(300, 'a');
    EXPECT_EQ(Call(FULLPATH, name), ExpansionFailedText);  // 255 characters do not fit behind C:\WORK
    EXPECT_EQ(host.argTexts[0], name);                     // the host's text is not touched
    EXPECT_EQ(Call(FULLPATH, "c:\\" + std::string(300, 'b')), "C:\\" + std::string(252, 'B'));
}

TEST_F(FileNameFunctions, TooFewArguments) {
    for (int index = FULLPATH; index <= GETFILEEXT; ++index) {
        EXPECT_EQ(host.Call(index, {}), ERR_TOO_FEW_ARGS);
        EXPECT_TRUE(host.requests.empty());
        EXPECT_EQ(host.block.resultType, TYPE_INT);
    }
}

}  // namespace
