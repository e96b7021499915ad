// The parsed copies of profile files kept between reads: the index answers
// as the text reader does, and a file changed by another process, by our
// own writer or by an editor in place is never answered from a stale copy,
// not even after a rewrite of the same size right after a read.
#include "profile_fixture.h"

#include "core/inifile.h"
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

TEST(ParsedProfile, IndexAnswersAsTheTextReader) {
    const std::string text =
        "; comment=not a key\r\n"
        "[First]\r\n"
        "  Key = one  \r\n"
        "key=second of the name\r\n"
        "Quoted=\"  padded  \"\r\n"
        "Empty=\r\n"
        "[broken\r\n"
        "After=still in First\r\n"
        "[second]\n"
        "a=1\n"
        "[FIRST]\n"
        "Key=later section\n"
        "Only=in the later section\n"
        "  [ Spaced ]  \n"
        "\xE9t\xE9=\xC9T\xC9\n"
        "=no name\n"
        "last=no line end";
    zv::profiles::ParsedProfile parsed(text);
    const char *queries[][2] = {
        {"First", "Key"},        {"first", "KEY"},     {" First ", " key "}, {"First", "Quoted"},
        {"First", "Empty"},      {"First", "After"},   {"First", "Only"},    {"second", "A"},
        {"Spaced", "\xC9T\xC9"}, {"spaced", ""},       {"Spaced", "last"},   {"Missing", "a"},
        {"second", "missing"},   {"[broken", "After"},
    };
    for (auto &q : queries) {
        SCOPED_TRACE(std::string(q[0]) + "/" + q[1]);
        EXPECT_EQ(parsed.Find(q[0], q[1]), core::ini::FindValue(text, q[0], q[1]));
    }
}

TEST_F(Profiles, OwnWritesAreReadBack) {
    Spit(root + "/a.ini", "[S]\nk=old\n");
    LetTheClockMove();
    EXPECT_EQ(Value("S", "k", "-", "C:\\a.ini"), "old");
    EXPECT_EQ(zv::profiles::KeptFiles(), 1u);
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "new", "C:\\a.ini"));
    EXPECT_EQ(Value("S", "k", "-", "C:\\a.ini"), "new");
    ASSERT_TRUE(WritePrivateProfileString("S", "k", NULL, "C:\\a.ini"));
    EXPECT_EQ(Value("S", "k", "-", "C:\\a.ini"), "-");
}

TEST_F(Profiles, ChangesFromElsewhereAreNeverAnsweredStale) {
    const std::string file = root + "/b.ini";
    // Each change keeps the size of the text, so only the times and the
    // inode can tell.
    struct Change {
        const char *what;
        std::function<void()> make;
    };
    const std::vector<Change> changes = {
        {"another process's write",
         [&] {
             EXPECT_EQ(InChild([] { return WritePrivateProfileString("S", "k", "v2", "C:\\b.ini") ? 0 : 1; }),
                       0);
         }},
        {"a replacement by rename",
         [&] {
             Spit(file + ".tmp", "[S]\nk=v3\n");
             ASSERT_EQ(rename((file + ".tmp").c_str(), file.c_str()), 0);
         }},
        {"an editor in place, times put back", [&] { RewriteInPlace(file, "[S]\nk=v4\n"); }},
    };
    for (bool settled : {false, true}) {
        for (size_t i = 0; i < changes.size(); ++i) {
            SCOPED_TRACE(std::string(changes[i].what) +
                         (settled ? ", file settled" : ", right after writing"));
            Spit(file, "[S]\nk=v1\n");
            if (settled) LetTheClockMove();
            EXPECT_EQ(Value("S", "k", "-", "C:\\b.ini"), "v1");
            changes[i].make();
            std::string want = "v" + std::to_string(i + 2);
            EXPECT_EQ(Value("S", "k", "-", "C:\\b.ini"), want);
            EXPECT_EQ(Value("S", "k", "-", "C:\\b.ini"), want);
        }
    }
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
