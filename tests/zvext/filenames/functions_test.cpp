// The six file name functions through ZVLIBFUNC, on a drive map set up as the
// table of the expansion tests: C: holds the working directory WORK, D: is at
// its root, E: is not mapped.
#include "recording_host.h"
#include "filenames.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

enum { FULLPATH = 11, GETFILEDRIVE, GETFILEDIR, GETFILEPATH, GETFILENAME, GETFILEEXT };

class FileNameFunctions : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/zvnamesXXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl));
        root = fs::canonical(tmpl).string();
        fs::create_directories(root + "/c/WORK");
        fs::create_directories(root + "/d");
        char buf[4096];
        ASSERT_TRUE(getcwd(buf, sizeof buf));
        savedCwd = buf;
        setenv("ZVEXT_DRIVES", ("C=" + root + "/c;D=" + root + "/d").c_str(), 1);
        ASSERT_EQ(chdir((root + "/c/WORK").c_str()), 0);
        host.Reset();
    }
    void TearDown() override {
        EXPECT_EQ(chdir(savedCwd.c_str()), 0);
        unsetenv("ZVEXT_DRIVES");
        fs::remove_all(root);
    }
    std::string Call(int index, const std::string &name) {
        EXPECT_EQ(host.Call(index, {Arg::Text(name)}), 0);
        EXPECT_EQ(host.resultCount, 1);
        EXPECT_EQ(host.resultType, TYPE_STRING);
        return host.resultText;
    }
    RecordingHost host;
    std::string root, savedCwd;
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
