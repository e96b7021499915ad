// The private-profile reader and writer on real files, with the drive map
// pointing C: at a private folder and the Windows directory inside it.
#include "files/atomicfile.h"
#include "profile_fixture.h"

#include <signal.h>

namespace {

using namespace zvtest::profiles;

TEST_F(Profiles, ReadsValuesAndDefaults) {
    Spit(root + "/Sub/App.ini", "; settings\r\n[Main]\r\nName = Zorvan \r\nEmpty=\r\n");
    EXPECT_EQ(Value("main", "name", "x", "c:\\sub\\app.ini"), "Zorvan");
    EXPECT_EQ(Value("MAIN", "EMPTY", "x", "C:/SUB/APP.INI"), "");
    EXPECT_EQ(Value("main", "missing", "dflt  ", "c:\\sub\\app.ini"), "dflt");  // trailing blanks go
    EXPECT_EQ(Value("main", "missing", nullptr, "c:\\sub\\app.ini"), "");
    EXPECT_EQ(Value("main", "name", "dflt", "c:\\sub\\none.ini"), "dflt");
    EXPECT_EQ(Value("main", "name", "dflt", "c:\\sub"), "dflt");      // a folder
    EXPECT_EQ(Value("main", "name", "dflt", "e:\\app.ini"), "dflt");  // no drive E:
    EXPECT_EQ(Value("main", "name", "dflt", nullptr), "dflt");
}

TEST_F(Profiles, CutsToTheBuffer) {
    std::string big(300, 'v');
    Spit(root + "/a.ini", "[s]\nk=" + big + "\nalpha=1\nbeta=2\ngamma=3\n[t]\n[u]\nx=1\n");
    int n = 0;
    EXPECT_EQ(std::string(Read("s", "k", "", "c:\\a.ini", 256, &n).c_str()), big.substr(0, 255));
    EXPECT_EQ(n, 255);
    EXPECT_EQ(Read("s", "k", "", "c:\\a.ini", 1, &n), std::string(1, '\0'));
    EXPECT_EQ(n, 0);
    Read("s", "k", "", "c:\\a.ini", 0, &n);  // nothing at all may be written
    EXPECT_EQ(n, 0);

    Spit(root + "/b.ini", "[s]\nalpha=1\nbeta=2\ngamma=3\n[t]\n[u]\nx=1\n");
    EXPECT_EQ(Read("s", nullptr, "", "c:\\b.ini", 20, &n), std::string("alpha\0beta\0gamma\0\0\x7f\x7f", 20));
    EXPECT_EQ(n, 17);
    EXPECT_EQ(Read("s", nullptr, "", "c:\\b.ini", 10, &n), std::string("alpha\0be\0\0", 10));
    EXPECT_EQ(n, 8);
    EXPECT_EQ(Read("t", nullptr, "dflt", "c:\\b.ini", 4), std::string("\0\0\x7f\x7f", 4));
    EXPECT_EQ(Read("missing", nullptr, "dflt", "c:\\b.ini", 4), std::string("\0\0\x7f\x7f", 4));
    EXPECT_EQ(Read(nullptr, nullptr, "", "c:\\b.ini", 10), std::string("s\0t\0u\0\0\x7f\x7f\x7f", 10));
}

TEST_F(Profiles, WritesCreateFilesAndFindThemWithoutRegardToCase) {
    EXPECT_EQ(WritePrivateProfileString("Main", "Key", "Value", "c:\\sub\\New.ini"), 1);
    EXPECT_EQ(Slurp(root + "/Sub/New.ini"), "[Main]\r\nKey=Value\r\n");
    EXPECT_EQ(WritePrivateProfileString("MAIN", "other", "2", "C:\\SUB\\NEW.INI"), 1);
    EXPECT_EQ(Slurp(root + "/Sub/New.ini"), "[Main]\r\nKey=Value\r\nother=2\r\n");
    EXPECT_EQ(Listing(root + "/Sub"), std::vector<std::string>{"New.ini"});

    // A name without a directory goes to the Windows directory, made on first use.
    EXPECT_EQ(WritePrivateProfileString("s", "k", "v", "zvext.ini"), 1);
    EXPECT_EQ(Slurp(root + "/windows/zvext.ini"), "[s]\r\nk=v\r\n");
    EXPECT_EQ(Value("s", "k", "", "ZVEXT.INI"), "v");

    EXPECT_EQ(WritePrivateProfileString("s", "k", nullptr, "zvext.ini"), 1);
    EXPECT_EQ(Slurp(root + "/windows/zvext.ini"), "[s]\r\n");
    EXPECT_EQ(WritePrivateProfileString("s", nullptr, nullptr, "zvext.ini"), 1);
    EXPECT_EQ(Slurp(root + "/windows/zvext.ini"), "");
}

TEST_F(Profiles, FailedWritesChangeNothing) {
    Spit(root + "/Sub/keep.ini", "[s]\nk=old\n");
    fs::create_directories(root + "/adir.ini");
    EXPECT_EQ(WritePrivateProfileString("s", "k", "v", "c:\\nofolder\\x.ini"), 0);
    EXPECT_EQ(WritePrivateProfileString("s", "k", "v", "c:\\adir.ini"), 0);
    EXPECT_EQ(WritePrivateProfileString("s", "k", "v", "e:\\x.ini"), 0);
    EXPECT_EQ(WritePrivateProfileString("s", "k", "v", "\\\\srv\\share\\x.ini"), 0);
    EXPECT_EQ(WritePrivateProfileString(nullptr, "k", "v", "c:\\sub\\keep.ini"), 0);
    EXPECT_EQ(WritePrivateProfileString("s", "k=j", "v", "c:\\sub\\keep.ini"), 0);
    EXPECT_EQ(WritePrivateProfileString("s", "k", "v\n[t]", "c:\\sub\\keep.ini"), 0);
    EXPECT_EQ(WritePrivateProfileString("s", "k", "v", ""), 0);
    // A name that ends in a separator names a folder; a delete in a missing folder fails.
    EXPECT_EQ(WritePrivateProfileString("s", "k", "v", "c:\\sub\\keep.ini\\"), 0);
    EXPECT_EQ(WritePrivateProfileString("s", "k", "v", "c:\\sub\\new.ini/"), 0);
    EXPECT_EQ(Value("s", "k", "-", "c:\\sub\\keep.ini\\"), "-");
    EXPECT_EQ(WritePrivateProfileString("s", "k", nullptr, "c:\\nofolder\\x.ini"), 0);
    EXPECT_EQ(WritePrivateProfileString("s", nullptr, nullptr, "c:\\nofolder\\x.ini"), 0);
    // A UTF-16 file of odd length is not what its mark says.
    const std::string odd("\xFF\xFE[\0s\0]\0\n\0k\0=\0v\0\n\0x", 19);
    Spit(root + "/odd.ini", odd);
    EXPECT_EQ(WritePrivateProfileString("s", "k", "w", "c:\\odd.ini"), 0);
    EXPECT_EQ(Slurp(root + "/odd.ini"), odd);
    EXPECT_EQ(Value("s", "k", "-", "c:\\odd.ini"), "v");
    EXPECT_FALSE(fs::exists(root + "/nofolder"));
    EXPECT_FALSE(fs::exists(root + "/Sub/new.ini"));
    EXPECT_EQ(Slurp(root + "/Sub/keep.ini"), "[s]\nk=old\n");

    // No permission for the file, then none for its folder.
    chmod((root + "/Sub/keep.ini").c_str(), 0444);
    EXPECT_EQ(InChild([] { return WritePrivateProfileString("s", "k", "v", "c:\\sub\\keep.ini"); }, true), 0);
    // A file the user may write is changed in a folder the user may not
    // write (in the file itself), but no new file appears there.
    chmod((root + "/Sub/keep.ini").c_str(), 0666);
    chmod((root + "/Sub").c_str(), 0555);
    EXPECT_EQ(InChild([] { return WritePrivateProfileString("s", "k", "v", "c:\\sub\\new.ini"); }, true), 0);
    EXPECT_EQ(InChild([] { return WritePrivateProfileString("s", "k", "v", "c:\\sub\\keep.ini"); }, true), 1);
    chmod((root + "/Sub").c_str(), 0755);
    EXPECT_EQ(Slurp(root + "/Sub/keep.ini"), "[s]\nk=v\n");
    EXPECT_EQ(Listing(root + "/Sub"), std::vector<std::string>{"keep.ini"});
    // With both permissions the same child writes.
    chmod((root + "/Sub").c_str(), 0777);
    EXPECT_EQ(InChild([] { return WritePrivateProfileString("s", "k", "w", "c:\\sub\\keep.ini"); }, true), 1);
    EXPECT_EQ(Slurp(root + "/Sub/keep.ini"), "[s]\nk=w\n");
}

TEST_F(Profiles, HugeBinaryFileKeepsEveryOtherByte) {
    // Four megabytes of every byte value but "[", so that no section starts
    // in them, then one section with a value of a megabyte.
    std::string junk;
    uint32_t x = 1;
    while (junk.size() < (4u << 20)) {
        x = x * 1103515245u + 12345u;
        char c = char(x >> 16);
        junk.push_back(c == '[' ? '(' : c);
    }
    std::string text = junk + "\n[s]\nk=" + std::string(1 << 20, 'v') + "\n";
    Spit(root + "/huge.ini", text);
    EXPECT_EQ(Value("s", "k", "", "c:\\huge.ini"), std::string(255, 'v'));
    EXPECT_EQ(WritePrivateProfileString("s", "j", "new", "c:\\huge.ini"), 1);
    std::string after = Slurp(root + "/huge.ini");
    ASSERT_EQ(after.compare(0, text.size(), text), 0);
    std::string tail = after.substr(text.size());
    // The junk's first line end, whichever it is, is the file's.
    EXPECT_TRUE(tail == "j=new\n" || tail == "j=new\r\n" || tail == "j=new\r") << tail;
    EXPECT_EQ(WritePrivateProfileString("s", nullptr, nullptr, "c:\\huge.ini"), 1);
    EXPECT_EQ(Slurp(root + "/huge.ini"), junk + "\n");
}

TEST_F(Profiles, ReplacementKeepsModeAndLinks) {
    Spit(root + "/real.ini", "[s]\nk=1\n");
    chmod((root + "/real.ini").c_str(), 0640);
    fs::create_symlink(root + "/real.ini", root + "/link.ini");
    EXPECT_EQ(WritePrivateProfileString("s", "k", "2", "c:\\link.ini"), 1);
    EXPECT_TRUE(fs::is_symlink(root + "/link.ini"));
    EXPECT_EQ(Slurp(root + "/real.ini"), "[s]\nk=2\n");
    struct stat st;
    ASSERT_EQ(stat((root + "/real.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(Profiles, WriteThatChangesNothingLeavesTheFileAlone) {
    Spit(root + "/same.ini", "[s]\nk=v\n");
    struct stat before, after;
    ASSERT_EQ(stat((root + "/same.ini").c_str(), &before), 0);
    EXPECT_EQ(WritePrivateProfileString("s", "K", "v", "c:\\same.ini"), 1);
    EXPECT_EQ(WritePrivateProfileString("s", "gone", nullptr, "c:\\same.ini"), 1);
    EXPECT_EQ(WritePrivateProfileString("t", nullptr, nullptr, "c:\\same.ini"), 1);
    ASSERT_EQ(stat((root + "/same.ini").c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
    // Deleting from a file that is not there creates nothing.
    EXPECT_EQ(WritePrivateProfileString("s", "k", nullptr, "c:\\absent.ini"), 1);
    EXPECT_FALSE(fs::exists(root + "/absent.ini"));
}

TEST_F(Profiles, ConcurrentWritersKeepEveryChange) {
    const int writers = 8, keys = 40;
    std::vector<pid_t> pids;
    for (int w = 0; w < writers; ++w) {
        pid_t pid = fork();
        if (pid == 0) {
            int failures = 0;
            for (int k = 0; k < keys; ++k) {
                std::string key = "w" + std::to_string(w) + "k" + std::to_string(k);
                failures += WritePrivateProfileString(k % 2 ? "odd" : "even", key.c_str(), "1",
                                                      "c:\\shared.ini") == 0;
            }
            _exit(failures);
        }
        pids.push_back(pid);
    }
    for (pid_t pid : pids) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int w = 0; w < writers; ++w)
        for (int k = 0; k < keys; ++k) {
            std::string key = "w" + std::to_string(w) + "k" + std::to_string(k);
            EXPECT_EQ(Value(k % 2 ? "odd" : "even", key.c_str(), "missing", "c:\\shared.ini"), "1") << key;
        }
    EXPECT_EQ(Listing(root), (std::vector<std::string>{"Sub", "shared.ini"}));
}

// Every complete version of the file ends with this section; a reader that
// sees a file without it has seen half of one.
const std::string Marker = "[end]\r\nlast=1\r\n";

TEST_F(Profiles, ReadersAndCrashesSeeOnlyWholeFiles) {
    std::string path = root + "/big.ini";
    Spit(path, "[a]\r\nv=0\r\n" + Marker);
    auto writeForever = [] {
        for (int i = 1;; ++i) {
            std::string value(100000 + (i % 7) * 30000, char('a' + i % 26));
            WritePrivateProfileString("a", "v", value.c_str(), "c:\\big.ini");
        }
        return 0;
    };
    pid_t writer = fork();
    if (writer == 0) _exit(writeForever());
    for (int i = 0; i < 300; ++i) {
        std::optional<std::string> text = zv::files::ReadWholeFile(path);
        ASSERT_TRUE(text);
        ASSERT_GE(text->size(), Marker.size());
        ASSERT_EQ(text->substr(text->size() - Marker.size()), Marker) << "read " << i;
    }
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);

    // A writer killed at any moment leaves the old file or the new one.
    for (int round = 0; round < 20; ++round) {
        pid_t pid = fork();
        if (pid == 0) _exit(writeForever());
        usleep(1000 + round * 700);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        std::string text = Slurp(path);
        ASSERT_EQ(text.substr(text.size() - Marker.size()), Marker) << "round " << round;
        EXPECT_EQ(text.substr(0, 7), "[a]\r\nv=");
    }
}

}  // namespace
