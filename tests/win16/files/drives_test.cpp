// The Linux drive map: parsing ZVEXT_DRIVES, the current drive and directory
// that follow the working directory, and DOS names turned into real paths.
#include "files/drivemap.h"
#include "scratch_folder.h"
#include "win16/drives.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

using namespace zv::drives;
namespace fs = std::filesystem;

namespace {

TEST(DriveMap, Parses) {
    DriveMap map = ParseDriveMap("c=/one/;D:=/two ; junk;=x;E=;\\\\Srv\\Share=/net;Q=/q;q=/q2");
    EXPECT_EQ(map.folders[3], "/one");
    EXPECT_EQ(map.folders[4], "/two");
    EXPECT_EQ(map.folders[5], "");
    EXPECT_EQ(map.folders[17], "/q2");  // the later entry wins
    ASSERT_EQ(map.shares.size(), 1u);
    EXPECT_EQ(map.shares[0].first, "SRV\\SHARE");
    EXPECT_EQ(map.shares[0].second, "/net");
}

TEST(DriveMap, CurrentPlaceIsTheDeepestFolderHoldingTheWorkingDirectory) {
    DriveMap map = ParseDriveMap("C=/home/u;D=/home/u/proj;Y=/home/u;Z=/");
    struct Case {
        const char *cwd;
        unsigned drive;
        const char *relative;
    } cases[] = {
        {"/home/u/proj/src", 4, "src"},
        {"/home/u/proj", 4, ""},
        {"/home/u/projects", 3, "projects"},  // a name that only begins like a folder
        {"/home/u", 3, ""},                   // C: and Y: tie: the lower letter
        {"/etc/x", 26, "etc/x"},
    };
    for (const Case &c : cases) {
        CurrentPlace place = FindCurrentPlace(map, c.cwd);
        EXPECT_EQ(place.drive, c.drive) << c.cwd;
        EXPECT_EQ(place.relative, c.relative) << c.cwd;
    }
    // No folder holds it: the lowest mapped drive, at its root.
    CurrentPlace place = FindCurrentPlace(ParseDriveMap("M=/srv;K=/opt"), "/home/u");
    EXPECT_EQ(place.drive, 11u);
    EXPECT_EQ(place.relative, "");
    EXPECT_EQ(DosDirectory(ParseDriveMap("M=/srv;K=/opt"), "/home/u", 0), "K:\\");
}

TEST(DriveMap, DosDirectories) {
    DriveMap map = ParseDriveMap("C=/home/u;D=/data");
    EXPECT_EQ(DosDirectory(map, "/home/u/Work/Sub", 0), "C:\\Work\\Sub");  // the disk's case
    EXPECT_EQ(DosDirectory(map, "/home/u/Work/Sub", 3), "C:\\Work\\Sub");
    EXPECT_EQ(DosDirectory(map, "/home/u/Work/Sub", 4), "D:\\");
    EXPECT_EQ(DosDirectory(map, "/home/u", 3), "C:\\");
    EXPECT_EQ(DosDirectory(map, "/home/u", 5), std::nullopt);
    EXPECT_EQ(DosDirectory(map, "/home/u", 27), std::nullopt);
}

// A real tree: root/Settings/App.ini, root/work (the working directory),
// root/windows (the Windows directory), root/net (a share).
class DiskNames : public ::testing::Test {
protected:
    void SetUp() override {
        root = scratch.Root();
        scratch.MakeFolders({"Settings", "work/Sub", "windows", "net/Dir"});
        for (const char *f : {"Settings/App.ini", "windows/Win.INI", "net/Dir/Share.ini"})
            std::ofstream(scratch.Path(f)) << "x";
        map = ParseDriveMap("C=" + root + ";D=" + root + "/net;\\\\srv\\pub=" + root + "/net");
        cwd = root + "/work";
    }
    std::optional<std::string> Path(const std::string &name) {
        return DosNameToPath(map, cwd, root + "/windows", name);
    }
    zvtest::ScratchFolder scratch{"zvdrives"};
    std::string root, cwd;
    DriveMap map;
};

TEST_F(DiskNames, MatchesTheDiskWithoutRegardToCase) {
    struct Case {
        const char *name;
        const char *path;
    } cases[] = {
        {"c:\\settings\\app.ini", "/Settings/App.ini"},
        {"C:/SETTINGS/APP.INI", "/Settings/App.ini"},
        {"c:\\settings\\New.ini", "/Settings/New.ini"},  // a new name keeps its case
        {"c:\\NewDir\\settings\\x.ini", "/NewDir/settings/x.ini"},
        {"win.ini", "/windows/Win.INI"},  // no directory: the Windows directory
        {"fresh.ini", "/windows/fresh.ini"},
        {"sub\\a.ini", "/work/Sub/a.ini"},  // relative to the working directory
        {"c:a.ini", "/work/a.ini"},
        {"..\\settings\\app.ini", "/Settings/App.ini"},
        {"\\x.ini", "/x.ini"},
        {"d:\\dir\\share.ini", "/net/Dir/Share.ini"},
        {"d:dir\\share.ini", "/net/Dir/Share.ini"},  // D: stands at its root
        {"\\\\SRV\\Pub\\dir\\share.ini", "/net/Dir/Share.ini"},
        {"c:\\settings\\.\\..\\settings\\\\app.ini", "/Settings/App.ini"},
    };
    for (const Case &c : cases) EXPECT_EQ(Path(c.name), root + c.path) << c.name;
}

TEST_F(DiskNames, UnmappedNamesFail) {
    for (const char *name : {"", "e:\\x.ini", "e:x.ini", "\\\\other\\pub\\x.ini", "\\\\srv", "c:\\..\\x.ini",
                             "..\\..\\x.ini", "..", "1:\\x.ini"})
        EXPECT_EQ(Path(name), std::nullopt) << name;
}

// The C services read the environment and the working directory, which the
// scratch folder puts back as they were.
class DriveServices : public DiskNames {};

TEST_F(DriveServices, FollowTheWorkingDirectory) {
    setenv("ZVEXT_DRIVES", ("C=" + root + ";D=" + root + "/net").c_str(), 1);
    ASSERT_EQ(chdir((root + "/work/Sub").c_str()), 0);
    EXPECT_EQ(DosGetCurrentDrive(), 3u);
    char buf[64];
    ASSERT_TRUE(DosGetCurrentDirectory(0, buf, sizeof buf));
    EXPECT_STREQ(buf, "C:\\work\\Sub");
    ASSERT_TRUE(DosGetCurrentDirectory(4, buf, sizeof buf));
    EXPECT_STREQ(buf, "D:\\");
    EXPECT_FALSE(DosGetCurrentDirectory(5, buf, sizeof buf));

    ASSERT_EQ(chdir((root + "/net/Dir").c_str()), 0);
    EXPECT_EQ(DosGetCurrentDrive(), 4u);
    ASSERT_TRUE(DosGetCurrentDirectory(3, buf, sizeof buf));
    EXPECT_STREQ(buf, "C:\\");

    // A buffer too small for the text and its NUL is left alone.
    strcpy(buf, "unchanged");
    EXPECT_FALSE(DosGetCurrentDirectory(4, buf, 6));
    EXPECT_TRUE(DosGetCurrentDirectory(4, buf, 7));
    EXPECT_STREQ(buf, "D:\\Dir");
}

TEST_F(DriveServices, DefaultMapIsHomeAndRoot) {
    unsetenv("ZVEXT_DRIVES");
    ASSERT_EQ(chdir("/"), 0);
    EXPECT_EQ(DosGetCurrentDrive(), 26u);
    char buf[4096];
    ASSERT_TRUE(DosGetCurrentDirectory(26, buf, sizeof buf));
    EXPECT_STREQ(buf, "Z:\\");
    ASSERT_TRUE(DosGetCurrentDirectory(3, buf, sizeof buf));
    EXPECT_STREQ(buf, "C:\\");
    EXPECT_FALSE(DosGetCurrentDirectory(4, buf, sizeof buf));
    // A temporary folder lies outside the home folder, so on Z:.
    ASSERT_EQ(chdir(root.c_str()), 0);
    ASSERT_TRUE(DosGetCurrentDirectory(0, buf, sizeof buf));
    std::string expected = "Z:" + root;
    std::replace(expected.begin(), expected.end(), '/', '\\');
    EXPECT_EQ(buf, expected);
}

}  // namespace
