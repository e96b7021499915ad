// What a write keeps of a file besides its text: owner, group, mode with its
// special bits, ACL entries and extended attributes, link count, and the
// right to write it at all; and what it leaves behind when killed.
#include "profile_fixture.h"

#include <grp.h>
#include <signal.h>
#include <sys/xattr.h>

namespace {

using namespace zvtest::profiles;

const uid_t Nobody = 65534;

struct stat StatOf(const std::string &path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st;
}

TEST_F(Profiles, WriteKeepsTheFilesIdentity) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give files to other users";
    // Each case: how the file is set up, who writes, and whether the file
    // may be replaced (a new inode) or must be written in place.
    struct Case {
        const char *what;
        uid_t owner;
        gid_t group;
        mode_t mode;
        bool unprivileged;
        bool inPlace;
        bool linked = false;  // a second hard link keeps the file in place
    } cases[] = {
        {"another user's file, written by root", Nobody, Nobody, 0644, false, false},
        {"set-user and set-group bits, written by root", 0, 0, 06664, false, false},
        {"the writer's own file in a group the writer is not in", Nobody, 0, 0664, true, true},
        {"the writer's own file with its set-group bit", Nobody, Nobody, 02664, true, false},
        {"another user's file, written by a user who may write it", 0, 0, 0666, true, true},
        // A user's own write clears these bits unless they are set again
        // after the text.
        {"the writer's own set-user program", Nobody, Nobody, 04755, true, false},
        {"the writer's own set-group program", Nobody, Nobody, 02775, true, false},
        {"the writer's own set-user file", Nobody, Nobody, 04644, true, false},
        {"the writer's own set-user program, linked twice", Nobody, Nobody, 04755, true, true, true},
        {"the writer's own set-group program, linked twice", Nobody, Nobody, 02775, true, true, true},
    };
    // A folder every user may write in, as /tmp.
    chmod(root.c_str(), 01777);
    for (const Case &c : cases) {
        std::string path = root + "/id.ini";
        fs::remove(path);
        Spit(path, "[s]\nk=old\n");
        ASSERT_EQ(chown(path.c_str(), c.owner, c.group), 0);
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        if (c.linked) fs::create_hard_link(path, root + "/Sub/link.ini");
        struct stat before = StatOf(path);
        EXPECT_EQ(
            InChild([] { return WritePrivateProfileString("s", "k", "new", "c:\\id.ini"); }, c.unprivileged),
            1)
            << c.what;
        struct stat after = StatOf(path);
        EXPECT_EQ(Slurp(path), "[s]\nk=new\n") << c.what;
        EXPECT_EQ(after.st_uid, before.st_uid) << c.what;
        EXPECT_EQ(after.st_gid, before.st_gid) << c.what;
        EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777) << c.what;
        EXPECT_EQ(after.st_ino == before.st_ino, c.inPlace) << c.what;
        if (c.linked) fs::remove(root + "/Sub/link.ini");
    }
    EXPECT_EQ(Listing(root), (std::vector<std::string>{"Sub", "id.ini"}));
}

TEST_F(Profiles, WriteKeepsHardLinksTogether) {
    Spit(root + "/one.ini", "[s]\nk=old\n");
    fs::create_hard_link(root + "/one.ini", root + "/Sub/two.ini");
    EXPECT_EQ(WritePrivateProfileString("s", "k", "new", "c:\\sub\\two.ini"), 1);
    EXPECT_EQ(Slurp(root + "/one.ini"), "[s]\nk=new\n");
    EXPECT_EQ(StatOf(root + "/one.ini").st_nlink, 2u);
}

TEST_F(Profiles, WriteKeepsAttributesAndAcls) {
    std::string path = root + "/attr.ini";
    Spit(path, "[s]\nk=old\n");
    if (setxattr(path.c_str(), "user.zvtest", "kept", 4, 0) != 0)
        GTEST_SKIP() << "the scratch folder's file system has no user attributes";
    bool acl = system(("setfacl -m u:65534:rw " + path + " 2>/dev/null").c_str()) == 0;
    EXPECT_EQ(WritePrivateProfileString("s", "k", "new", "c:\\attr.ini"), 1);
    EXPECT_EQ(Slurp(path), "[s]\nk=new\n");
    char value[16] = {};
    EXPECT_EQ(getxattr(path.c_str(), "user.zvtest", value, sizeof value), 4);
    EXPECT_STREQ(value, "kept");
    if (!acl) GTEST_SKIP() << "no setfacl (the acl package) to give the file an ACL";
    EXPECT_GT(getxattr(path.c_str(), "system.posix_acl_access", nullptr, 0), 0) << "the ACL entry went";
}

TEST_F(Profiles, FileWithoutWriteBitsIsReadOnlyForEveryone) {
    Spit(root + "/ro.ini", "[s]\nk=old\n");
    chmod((root + "/ro.ini").c_str(), 0444);
    EXPECT_EQ(WritePrivateProfileString("s", "k", "new", "c:\\ro.ini"), 0);
    EXPECT_EQ(WritePrivateProfileString("s", nullptr, nullptr, "c:\\ro.ini"), 0);
    EXPECT_EQ(Slurp(root + "/ro.ini"), "[s]\nk=old\n");
    EXPECT_EQ(Value("s", "k", "", "c:\\ro.ini"), "old");
}

TEST_F(Profiles, LongestNamesAreWritten) {
    std::string name(255 - 4, 'n');
    name += ".ini";
    Spit(root + "/" + name, "[s]\nk=old\n");
    EXPECT_EQ(WritePrivateProfileString("s", "k", "new", ("c:\\" + name).c_str()), 1);
    EXPECT_EQ(Slurp(root + "/" + name), "[s]\nk=new\n");
    std::string fresh(255 - 4, 'f');
    EXPECT_EQ(WritePrivateProfileString("s", "k", "v", ("c:\\" + fresh + ".ini").c_str()), 1);
}

// Every complete version of a file ends with this section.
const std::string End = "[end]\r\nlast=1\r\n";

void WriteForever(const char *file) {
    for (int i = 1;; ++i) {
        std::string value(200000 + (i % 5) * 50000, char('a' + i % 26));
        WritePrivateProfileString("a", "v", value.c_str(), file);
        WritePrivateProfileString("end", "last", "1", file);
    }
}

TEST_F(Profiles, KilledWritersLeaveNothingBehindAndNewFilesAppearWhole) {
    std::string path = root + "/Sub/kill.ini";
    for (int round = 0; round < 60; ++round) {
        if (round % 2 == 0) fs::remove(path);  // half the rounds make the file anew
        pid_t pid = fork();
        if (pid == 0) WriteForever("c:\\sub\\kill.ini");
        usleep(500 + (round * 397) % 6000);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        if (fs::exists(path)) {
            std::string text = Slurp(path);
            ASSERT_GE(text.size(), 5u) << "round " << round;
            ASSERT_EQ(text.substr(0, 5), "[a]\r\n") << "round " << round << ": a half-made file";
        }
    }
    // The next writer of the folder clears what the killed ones left.
    EXPECT_EQ(WritePrivateProfileString("end", "last", "1", "c:\\sub\\kill.ini"), 1);
    EXPECT_EQ(Listing(root + "/Sub"), std::vector<std::string>{"kill.ini"});
}

TEST_F(Profiles, OnlyLeftoversOfWritersThatAreGoneAreRemoved) {
    // A live writer's temporary file, names of the pattern's look that are
    // not of it, and a dead writer's leftover.
    pid_t live = fork();
    if (live == 0) {
        pause();
        _exit(0);
    }
    pid_t dead = fork();
    if (dead == 0) _exit(0);
    waitpid(dead, nullptr, 0);
    std::vector<std::string> kept = {".~zvini." + std::to_string(live) + ".0123abcd",
                                     ".~zvini.notapid.0123abcd", ".~zvini." + std::to_string(dead) + ".xyz",
                                     "keep.ini"};
    for (const std::string &name : kept) Spit(root + "/Sub/" + name, "x");
    Spit(root + "/Sub/.~zvini." + std::to_string(dead) + ".0123abcd", "x");
    EXPECT_EQ(WritePrivateProfileString("s", "k", "v", "c:\\sub\\keep.ini"), 1);
    kill(live, SIGKILL);
    waitpid(live, nullptr, 0);
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(Listing(root + "/Sub"), kept);
}

TEST_F(Profiles, PlainNamesMakeTheWindowsDirectoryOnlyForAFile) {
    ASSERT_FALSE(fs::exists(root + "/windows"));
    // Deleting from nothing succeeds, as every deletion with nothing to delete.
    EXPECT_EQ(WritePrivateProfileString("s", "k", nullptr, "gone.ini"), 1);
    EXPECT_EQ(WritePrivateProfileString("s", nullptr, nullptr, "gone.ini"), 1);
    // A write that fails makes no folder.
    EXPECT_EQ(WritePrivateProfileString("s", "k", "v", std::string(300, 'x').c_str()), 0);
    EXPECT_FALSE(fs::exists(root + "/windows"));
    EXPECT_EQ(WritePrivateProfileString("s", "k", "v", "made.ini"), 1);
    EXPECT_EQ(Slurp(root + "/windows/made.ini"), "[s]\r\nk=v\r\n");
}

}  // namespace
