// Where a private-profile name leads: never outside its drive's folder,
// whatever links inside it say, and with the periods, blanks and ".." the
// Windows build's profile functions take as Windows takes them.
#include "profile_fixture.h"

namespace {

using namespace zvtest::profiles;

// C: is root/c, D: a link to it; outside/ lies beside them.
class ProfileNames : public Profiles {
protected:
    // The base version runs first because it fills root, from which the paths below are built; the
    // later calls then set this suite's own drives, Windows folder and working directory.
    void SetUp() override {
        Profiles::SetUp();
        scratch.MakeFolders({"c/INI", "c/WORK/sub", "outside", "winreal"});
        Spit(root + "/outside/secret.ini", Secret);
        Spit(root + "/c/INI/T.INI", "[Alpha]\nk=fromT\n");
        fs::create_directory_symlink(root + "/c", root + "/dlink");
        fs::create_directory_symlink(root + "/winreal", root + "/winlink");
        scratch.MapDrives("C=" + root + "/c;D=" + root + "/dlink");
        scratch.SetWindowsFolder(root + "/winlink");
        // Two folders below the root of C:, so a relative name with three ".." climbs one step
        // more than there are folders.
        ASSERT_TRUE(scratch.Enter("c/WORK/sub"));
    }
    const std::string Secret = "[s]\nk=secret\n";
};

TEST_F(ProfileNames, LinksThatLeaveTheDriveAreRefused) {
    std::string c = root + "/c";
    // The first four links lead out of c, by a relative or an absolute target, through a folder,
    // or to a file that does not exist yet. The next three stay inside c and must keep working.
    fs::create_symlink("../outside/secret.ini", c + "/evil.ini");
    fs::create_symlink(root + "/outside/secret.ini", c + "/evilabs.ini");
    fs::create_directory_symlink("../outside", c + "/outdir");
    fs::create_symlink("../outside/new.ini", c + "/dangling.ini");
    fs::create_symlink("INI/T.INI", c + "/rel.ini");
    fs::create_symlink(c + "/INI/T.INI", c + "/abs.ini");
    fs::create_directory_symlink(c + "/INI", c + "/inidir");
    Spit(root + "/winreal/win.ini", "[Alpha]\nk=fromWin\n");
    struct Case {
        const char *name;
        const char *reads;  // what READ of Alpha/k gives
        // The return value expected of the write: 1 when it is done, 0 when it is refused.
        int writes;
    } cases[] = {
        {"c:\\evil.ini", "dflt", 0},           {"c:\\evilabs.ini", "dflt", 0},
        {"c:\\outdir\\secret.ini", "dflt", 0}, {"c:\\outdir\\new.ini", "dflt", 0},
        {"c:\\dangling.ini", "dflt", 0},       {"c:\\rel.ini", "fromT", 1},
        {"c:\\abs.ini", "fromT", 1},           {"c:\\inidir\\t.ini", "fromT", 1},
        {"d:\\ini\\t.ini", "fromT", 1},        {"win.ini", "fromWin", 1},
    };
    // Several rows reach the same T.INI, so the write adds the key w and leaves k alone; later
    // rows can still read "fromT".
    for (const Case &k : cases) {
        EXPECT_EQ(Value("Alpha", "k", "dflt", k.name), k.reads) << k.name;
        EXPECT_EQ(WritePrivateProfileString("Alpha", "w", "1", k.name), k.writes) << k.name;
    }
    EXPECT_EQ(Slurp(root + "/outside/secret.ini"), Secret);
    // A write that followed dangling.ini or outdir would have made new.ini here.
    EXPECT_EQ(Listing(root + "/outside"), std::vector<std::string>{"secret.ini"});
    // The write went through the link to its target and did not put a regular file in the link's
    // place.
    EXPECT_TRUE(fs::is_symlink(c + "/abs.ini"));
    EXPECT_EQ(Value("Alpha", "w", "", "c:\\ini\\t.ini"), "1");
}

TEST_F(ProfileNames, TrailingPeriodsAndBlanksAreDropped) {
    for (const char *name : {"C:\\INI\\T.INI.", "C:\\INI\\T.INI . .", "C:\\INI.\\T.INI", "c:\\ini/t.ini"})
        EXPECT_EQ(Value("Alpha", "k", "dflt", name), "fromT") << name;
    // A blank ends no folder's name, and "..." is a name of its own.
    for (const char *name : {"C:\\INI \\T.INI", "C:\\INI\\...\\T.INI"})
        EXPECT_EQ(Value("Alpha", "k", "dflt", name), "dflt") << name;
    // The listings below compare whole names, so a file made with its trailing period or blank
    // would fail them.
    EXPECT_EQ(WritePrivateProfileString("s", "k", "v", "C:\\INI\\N.INI."), 1);
    EXPECT_EQ(WritePrivateProfileString("s", "k", "v", "bare.ini. "), 1);
    EXPECT_EQ(WritePrivateProfileString("s", "k", "v", "C:\\INI\\... "), 0);
    EXPECT_EQ(Listing(root + "/c/INI"), (std::vector<std::string>{"N.INI", "T.INI"}));
    EXPECT_EQ(Listing(root + "/winreal"), std::vector<std::string>{"bare.ini"});
}

TEST_F(ProfileNames, DotDotStaysAtTheRoot) {
    // Two folders down and three steps up end at the root of C:, so the file is c/e23.ini; "\/"
    // counts as one separator.
    EXPECT_EQ(WritePrivateProfileString("s", "k", "v", "C:\\WORK\\sub\\..\\/..\\/..\\e23.ini"), 1);
    EXPECT_EQ(WritePrivateProfileString("s", "k", "v", "..\\..\\..\\rel.ini"), 1);
    // A drive letter with no separator after it starts from the working directory, here
    // c/WORK/sub, so four steps up are two too many.
    EXPECT_EQ(WritePrivateProfileString("s", "k", "v", "c:..\\..\\..\\..\\rel2.ini"), 1);
    EXPECT_EQ(Value("Alpha", "k", "dflt", "..\\..\\..\\..\\INI\\T.INI"), "fromT");
    for (const char *file : {"e23.ini", "rel.ini", "rel2.ini"})
        EXPECT_EQ(Slurp(root + "/c/" + file), "[s]\r\nk=v\r\n") << file;
    EXPECT_EQ(Listing(root + "/outside"), std::vector<std::string>{"secret.ini"});
}

}  // namespace
