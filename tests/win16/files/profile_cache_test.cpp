// The parsed copies of profile files kept between reads: a file changed by
// another process, by our own writer or by an editor in place is never
// answered from a stale copy, not even after a rewrite of the same size
// right after a read.
#include "profile_fixture.h"

#include "files/fileopen.h"
#include "files/profile_cache.h"

#include <fcntl.h>
#include <sys/time.h>
#include <time.h>

#include <chrono>
#include <thread>

namespace zvtest::profiles {
namespace {

// Rewrites the file's bytes in place, as an editor that keeps the inode
// does, and puts its modification time back.
void RewriteInPlace(const std::string &path, const std::string &text) {
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    int fd = open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, text.data(), text.size(), 0), ssize_t(text.size()));
    ASSERT_EQ(ftruncate(fd, off_t(text.size())), 0);
    struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(futimens(fd, times), 0);
    close(fd);
}

// Long enough for a file's change time to be safely in the past.
void LetTheClockMove() { std::this_thread::sleep_for(std::chrono::milliseconds(120)); }

TEST_F(Profiles, CopiesOfFilesWithAByteOrderMarkAreTheirAnsiText) {
    std::string le("\xFF\xFE", 2);
    for (char c : std::string("[S]\r\nk=v\r\n")) le += std::string{c, '\0'};
    Spit(root + "/le.ini", le + std::string("\xe9\0\x3d\xd8\x00\xde", 6));
    Spit(root + "/u8.ini", "\xEF\xBB\xBF[S]\nk=\xc3\xa9\xe2\x82\xac\n");
    LetTheClockMove();
    for (int twice = 0; twice < 2; ++twice) {  // read, then from the kept copy
        EXPECT_EQ(Value("S", "k", "-", "C:\\le.ini"), "v");
        EXPECT_EQ(Value("S", nullptr, "-", "C:\\le.ini"), "k");
        EXPECT_EQ(Value("S", "k", "-", "C:\\u8.ini"), "\xe9\x80");
    }
    EXPECT_NE(zv::profiles::ReadKept(root + "/u8.ini", root), nullptr);
}

TEST_F(Profiles, CopyAboveTheBudgetIsNotKept) {
    // The densest layout, 32 MiB of one-key sections: its copy holds more
    // than the budget.
    std::string text;
    for (long i = 0; text.size() < size_t(zv::files::MaxFileSize) - 32; ++i)
        text += "[" + std::to_string(i) + "]\nk=1\n";
    text.resize(text.rfind('['));
    text += "[T]\nz=last\n";
    Spit(root + "/dense.ini", text);
    Spit(root + "/small.ini", "[T]\nz=small\n");
    LetTheClockMove();
    EXPECT_EQ(Value("T", "z", "-", "C:\\small.ini"), "small");
    EXPECT_EQ(Value("T", "z", "-", "C:\\dense.ini"), "last");
    EXPECT_EQ(zv::profiles::ReadKept(root + "/dense.ini", root), nullptr);
    EXPECT_NE(zv::profiles::ReadKept(root + "/small.ini", root), nullptr) << "the smaller copy stays";
    EXPECT_EQ(Value("T", "z", "-", "C:\\dense.ini"), "last");
}

TEST_F(Profiles, OwnWritesAreReadBack) {
    Spit(root + "/a.ini", "[S]\nk=old\n");
    LetTheClockMove();
    size_t before = zv::profiles::KeptFiles();
    EXPECT_EQ(Value("S", "k", "-", "C:\\a.ini"), "old");
    EXPECT_EQ(zv::profiles::KeptFiles(), std::min(before + 1, size_t(16)));
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "new", "C:\\a.ini"));
    EXPECT_EQ(Value("S", "k", "-", "C:\\a.ini"), "new");
    ASSERT_TRUE(WritePrivateProfileString("S", "k", NULL, "C:\\a.ini"));
    EXPECT_EQ(Value("S", "k", "-", "C:\\a.ini"), "-");
}

TEST_F(Profiles, ChangesFromElsewhereAreNeverAnsweredStale) {
    // On the scratch folder's file system and on tmpfs, which keep times
    // and numbers inodes each in their own way.
    struct Place {
        const char *what;
        std::string folder;
    };
    std::vector<Place> places = {{"scratch folder", root}};
    char shm[] = "/dev/shm/zvprof.XXXXXX";
    if (fs::is_directory("/dev/shm") && mkdtemp(shm)) places.push_back({"tmpfs", shm});
    // Z: at "/" lets a name in the working directory be looked at there.
    scratch.MapDrives("C=" + root + ";D=" + places.back().folder + ";Z=/");
    for (const Place &place : places)
        for (bool here : {false, true}) {
            const std::string dir = place.folder, file = dir + "/b.ini";
            const char *name = here ? ".\\b.ini" : dir == root ? "C:\\b.ini" : "D:\\b.ini";
            ASSERT_EQ(chdir(dir.c_str()), 0);
            // Each change keeps the size of the text, so only the times and the
            // inode can tell.
            struct Change {
                const char *what;
                std::function<void()> make;
            };
            const std::vector<Change> changes = {
                {"another process's write",
                 [&] {
                     EXPECT_EQ(
                         InChild([&] { return WritePrivateProfileString("S", "k", "v2", name) ? 0 : 1; }), 0);
                 }},
                {"a replacement by rename",
                 [&] {
                     Spit(file + ".tmp", "[S]\nk=v3\n");
                     ASSERT_EQ(rename((file + ".tmp").c_str(), file.c_str()), 0);
                 }},
                {"an editor in place, times put back", [&] { RewriteInPlace(file, "[S]\nk=v4\n"); }},
                {"a new file in the old one's place, which may reuse its inode",
                 [&] {
                     ASSERT_EQ(unlink(file.c_str()), 0);
                     Spit(file, "[S]\nk=v5\n");
                 }},
                {"a change in place through another hard link, times put back",
                 [&] {
                     fs::create_hard_link(file, dir + "/other.ini");
                     RewriteInPlace(dir + "/other.ini", "[S]\nk=v6\n");
                     fs::remove(dir + "/other.ini");
                 }},
                {"a link swapped to another file of the same size and times",
                 [&] {
                     // b.ini becomes a link: first to the old text, read, then to
                     // a copy with the new text and the same times.
                     fs::rename(file, dir + "/old.ini");
                     fs::create_symlink("old.ini", file);
                     EXPECT_EQ(Value("S", "k", "-", name), "v1");
                     Spit(dir + "/new.ini", "[S]\nk=v7\n");
                     struct stat st;
                     ASSERT_EQ(stat((dir + "/old.ini").c_str(), &st), 0);
                     struct timespec times[2] = {st.st_atim, st.st_mtim};
                     ASSERT_EQ(utimensat(AT_FDCWD, (dir + "/new.ini").c_str(), times, 0), 0);
                     fs::create_symlink("new.ini", dir + "/swap.ini");
                     fs::rename(dir + "/swap.ini", file);
                 }},
            };
            for (bool settled : {false, true}) {
                for (size_t i = 0; i < changes.size(); ++i) {
                    SCOPED_TRACE(std::string(place.what) + ", " + name + ": " + changes[i].what +
                                 (settled ? ", file settled" : ", right after writing"));
                    for (const char *f : {"b.ini", "old.ini", "new.ini"}) fs::remove(dir + "/" + f);
                    Spit(file, "[S]\nk=v1\n");
                    if (settled) LetTheClockMove();
                    EXPECT_EQ(Value("S", "k", "-", name), "v1");
                    changes[i].make();
                    std::string want = "v" + std::to_string(i + 2);
                    EXPECT_EQ(Value("S", "k", "-", name), want);
                    EXPECT_EQ(Value("S", "k", "-", name), want);
                }
            }
        }
    ASSERT_TRUE(scratch.Enter());
    if (places.size() > 1) fs::remove_all(shm);
}

// A name in the working directory (".\x.ini") is looked at there by its
// own name: the copy kept of a file elsewhere never answers for it, not
// when the working directory changes to a file of the same size and
// times, not through a link that leads off its drive, and not when no
// drive holds the working directory, which puts the name on a drive's root.
TEST_F(Profiles, NameInTheWorkingDirectoryFollowsIt) {
    scratch.MakeFolders({"drive", "drive/here", "outside"});
    const std::string here = root + "/drive/here", outside = root + "/outside";
    Spit(outside + "/x.ini", "[S]\nk=outside\n");
    Spit(here + "/x.ini", "[S]\nk=here....\n");
    fs::last_write_time(here + "/x.ini", fs::last_write_time(outside + "/x.ini"));
    scratch.MapDrives("C=" + root + "/drive;Z=/");
    LetTheClockMove();
    ASSERT_TRUE(scratch.Enter("outside"));
    EXPECT_EQ(Value("S", "k", "-", ".\\x.ini"), "outside");
    EXPECT_EQ(Value("S", "k", "-", ".\\x.ini"), "outside");
    ASSERT_TRUE(scratch.Enter("drive/here"));
    EXPECT_EQ(Value("S", "k", "-", ".\\x.ini"), "here....");
    EXPECT_EQ(Value("S", "k", "-", "./.\\x.ini. "), "here....");
    // A link to the kept file outside C:, the drive the working directory is on.
    fs::remove(here + "/x.ini");
    fs::create_symlink("../../outside/x.ini", here + "/x.ini");
    EXPECT_EQ(Value("S", "k", "-", ".\\x.ini"), "-");
    // No drive holds the working directory: the name is C:'s root's, which has none.
    scratch.MapDrives("C=" + root + "/drive");
    ASSERT_TRUE(scratch.Enter("outside"));
    EXPECT_EQ(Value("S", "k", "-", ".\\x.ini"), "-");
    Spit(root + "/drive/x.ini", "[S]\nk=root\n");
    EXPECT_EQ(Value("S", "k", "-", ".\\x.ini"), "root");
}

TEST_F(Profiles, DriveFolderRetargetedIsFollowed) {
    // C: is a link to a folder, then to another one with a file of the same
    // name, size and times.
    scratch.MakeFolders({"a", "b"});
    Spit(root + "/a/x.ini", "[S]\nk=a\n");
    Spit(root + "/b/x.ini", "[S]\nk=b\n");
    fs::last_write_time(root + "/b/x.ini", fs::last_write_time(root + "/a/x.ini"));
    fs::create_symlink("a", root + "/drive");
    scratch.MapDrives("C=" + root + "/drive");
    LetTheClockMove();
    EXPECT_EQ(Value("S", "k", "-", "C:\\x.ini"), "a");
    EXPECT_EQ(Value("S", "k", "-", "C:\\x.ini"), "a");
    fs::create_symlink("b", root + "/drive2");
    fs::rename(root + "/drive2", root + "/drive");
    EXPECT_EQ(Value("S", "k", "-", "C:\\x.ini"), "b");
    EXPECT_EQ(WritePrivateProfileString("S", "k", "c", "C:\\x.ini"), 1);
    EXPECT_EQ(Slurp(root + "/b/x.ini"), "[S]\nk=c\n");
    EXPECT_EQ(Slurp(root + "/a/x.ini"), "[S]\nk=a\n");
}

TEST_F(Profiles, KeptCopyIsNotAnsweredThroughALinkThatNowLeadsOut) {
    scratch.MakeFolders({"drive", "outside"});
    scratch.MapDrives("C=" + root + "/drive");
    Spit(root + "/drive/in.ini", "[S]\nk=inside\n");
    Spit(root + "/outside/out.ini", "[S]\nk=outside\n");
    fs::create_symlink("in.ini", root + "/drive/l.ini");
    LetTheClockMove();
    EXPECT_EQ(Value("S", "k", "-", "C:\\l.ini"), "inside");
    EXPECT_EQ(Value("S", "k", "-", "C:\\l.ini"), "inside");
    fs::remove(root + "/drive/l.ini");
    fs::create_symlink("../outside/out.ini", root + "/drive/l.ini");
    EXPECT_EQ(Value("S", "k", "-", "C:\\l.ini"), "-");
}

TEST_F(Profiles, SameSizeRewriteRightAfterAReadIsSeen) {
    const std::string file = root + "/c.ini";
    Spit(file, "[S]\nk=-\n");
    LetTheClockMove();
    ASSERT_EQ(Value("S", "k", "?", "C:\\c.ini"), "-");
    for (int round = 0; round < 50; ++round) {
        std::string value = std::to_string(round % 10);
        RewriteInPlace(file, "[S]\nk=" + value + "\n");
        ASSERT_EQ(Value("S", "k", "-", "C:\\c.ini"), value) << "round " << round;
    }
}

TEST_F(Profiles, KeptCopiesAreBounded) {
    for (int i = 0; i < 40; ++i)
        Spit(root + "/f" + std::to_string(i) + ".ini", "[S]\nk=" + std::to_string(i) + "\n");
    LetTheClockMove();
    for (int i = 0; i < 40; ++i) {
        std::string name = "C:\\f" + std::to_string(i) + ".ini";
        EXPECT_EQ(Value("S", "k", "-", name.c_str()), std::to_string(i));
    }
    EXPECT_LE(zv::profiles::KeptFiles(), 16u);
    EXPECT_GT(zv::profiles::KeptFiles(), 0u);
}

}  // namespace
}  // namespace zvtest::profiles
