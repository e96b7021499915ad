// ExpandPath and the cutting rules against a fixed table of drives: C: is
// current with «C:\WORK», D: stands at its root, E: does not exist.
#include "filenames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

const char *TableDirectory(unsigned drive) {
    switch (drive) {
    case 3: return "C:\\WORK";
    case 4: return "D:\\";
    default: return nullptr;
    }
}

unsigned TableDrive() { return 3; }

int TableDirectoryQuery(unsigned drive, char *buffer, unsigned size) {
    const char *dir = TableDirectory(drive);
    if (!dir || strlen(dir) + 1 > size) return 0;
    strcpy(buffer, dir);
    return 1;
}

const DriveQueries Table = {TableDrive, TableDirectoryQuery};

std::string Full(const std::string &name) { return MakeFullPathWith(name.c_str(), &Table); }

std::string Piece(char *(*cut)(char *), const std::string &name) {
    return cut(MakeFullPathWith(name.c_str(), &Table));
}

struct Case {
    const char *name;
    const char *full;
};

TEST(ExpandPath, FullPaths) {
    const Case cases[] = {
        {"report.txt", "C:\\WORK\\REPORT.TXT"},
        {"", "C:\\WORK"},
        {"C:", "C:\\WORK"},
        {"d:x", "D:\\X"},
        {"D:", "D:\\"},
        {"/", "C:\\"},
        {"\\", "C:\\"},
        {"..\\a/b.c", "C:\\A\\B.C"},
        {"C:\\A\\.\\B\\..\\C", "C:\\A\\C"},
        {"...\\a", "C:\\WORK\\...\\A"},
        {"..x", "C:\\WORK\\..X"},
        {"c:\\dir\\", "C:\\DIR"},
        {"C:\\A\\\\", "C:\\A\\"},
        {"C:\\A\\\\B", "C:\\A\\\\B"},
        {"E:\\x", "E:\\X"},
        {"d:\\a\\..", "D:\\"},
        {"\\\\srv\\share\\dir\\f.txt", "\\\\SRV\\SHARE\\DIR\\F.TXT"},
        {"//srv/share/x", "\\\\SRV\\SHARE\\X"},
        {"\\\\srv", "\\\\SRV"},
        {"\\\\srv\\share\\", "\\\\SRV\\SHARE"},
        {"\\\\srv\\share\\a\\..", "\\\\SRV\\SHARE"},
        {"caf\xe9.txt", "C:\\WORK\\CAF\xe9.TXT"},  // only a to z change case
        {"@:x", "C:\\WORK\\X"},                    // "@" is drive 0, the current one
    };
    for (const Case &c : cases) EXPECT_EQ(Full(c.name), c.full) << "name: " << c.name;
}

TEST(ExpandPath, FailuresGiveTheFailureText) {
    const char *names[] = {"C:\\..", "d:..", "E:x", "E:", "\\\\srv\\share\\..", "..\\..", "[:x"};
    for (const char *name : names) {
        char out[ZV_BUFFER_SIZE];
        std::string upper = name;
        for (char &c : upper) c = (char)toupper((unsigned char)c);
        EXPECT_EQ(ExpandPath(upper.c_str(), out, &Table), 0) << name;
        EXPECT_STREQ(out, ExpansionFailedText) << name;
    }
}

// Where the working folder lies on no drive, the platform has no current
// drive (0) and no current directory: what needs them fails, and no drive
// letter is made up; a name with its drive needs neither.
unsigned NoDrive() { return 0; }
int NoCurrentDirectory(unsigned drive, char *buffer, unsigned size) {
    return drive == 0 ? 0 : TableDirectoryQuery(drive, buffer, size);
}
const DriveQueries Driveless = {NoDrive, NoCurrentDirectory};

TEST(ExpandPath, NoCurrentDrive) {
    const Case cases[] = {
        {"", ExpansionFailedText}, {"\\X", ExpansionFailedText}, {"X", ExpansionFailedText},
        {"C:X", "C:\\WORK\\X"},    {"D:\\A", "D:\\A"},           {"\\\\SRV\\SHARE\\F", "\\\\SRV\\SHARE\\F"},
    };
    for (const Case &c : cases) {
        char out[ZV_BUFFER_SIZE];
        ExpandPath(c.name, out, &Driveless);
        EXPECT_STREQ(out, c.full) << c.name;
    }
}

TEST(ExpandPath, LengthLimitIs255) {
    // «C:\WORK\» and 247 characters make exactly 255.
    EXPECT_EQ(Full(std::string(247, 'a')), "C:\\WORK\\" + std::string(247, 'A'));
    EXPECT_EQ(Full(std::string(248, 'a')), ExpansionFailedText);
    // Past 255 characters the name is cut first, so ".." at the end is never seen.
    EXPECT_EQ(Full("c:\\" + std::string(250, 'x') + "\\.."), "C:\\" + std::string(250, 'X'));
    // The "\" behind a name that ends in ":" counts as well.
    char out[ZV_BUFFER_SIZE];
    EXPECT_EQ(ExpandPath(("\\\\" + std::string(252, 'S') + ":").c_str(), out, &Table), 0);
    EXPECT_EQ(ExpandPath(("\\\\" + std::string(251, 'S') + ":").c_str(), out, &Table), 1);
    EXPECT_EQ(strlen(out), 255u);
}

TEST(ExpandPath, NeverWritesPastTheBuffer) {
    // Inputs far longer than the library ever passes: the expansion still
    // keeps to its 256 bytes, which the guard bytes around it show.
    for (std::string name : {std::string(5000, 'A'), std::string(5000, '\\'), "\\\\" + std::string(4000, 'A'),
                             "C:" + std::string(3000, '/') + "X", std::string(1000, '.') + "\\.."}) {
        char frame[ZV_BUFFER_SIZE + 64];
        memset(frame, 0x5A, sizeof frame);
        char *out = frame + 32;
        ExpandPath(name.c_str(), out, &Table);
        EXPECT_LE(strlen(out), 255u);
        for (int i = 0; i < 32; ++i) EXPECT_EQ(frame[i], 0x5A);
        for (size_t i = 32 + ZV_BUFFER_SIZE; i < sizeof frame; ++i) EXPECT_EQ(frame[i], 0x5A);
    }
}

struct PieceCase {
    char *(*cut)(char *);
    const char *name;
    const char *piece;
};

TEST(CuttingRules, Pieces) {
    const PieceCase cases[] = {
        {CutFileDrive, "report.txt", "C:"},
        {CutFileDrive, "\\\\srv\\share\\dir\\f.txt", "\\\\"},
        {CutFileDir, "\\\\srv\\share\\dir\\f.txt", "SRV\\SHARE\\DIR"},
        {CutFileDir, "c:\\docs\\report.txt", "\\DOCS"},
        {CutFileDir, "c:\\report.txt", "\\"},
        {CutFileDir, "c:\\", "\\"},
        {CutFileDir, "\\\\srv", "\\"},
        {CutFileDir, "\\\\", "\\"},
        {CutFilePath, "c:\\docs\\report.txt", "C:\\DOCS"},
        {CutFilePath, "c:\\report.txt", "C:"},
        {CutFileName, "c:/dir/file.tar.gz", "FILE"},
        {CutFileExt, "c:/dir/file.tar.gz", "TAR.GZ"},
        {CutFileName, ".profile", ""},
        {CutFileExt, ".profile", "PROFILE"},
        {CutFileExt, "readme", ""},
        {CutFileExt, "x.", ""},
        {CutFileName, "", "WORK"},
        {CutFileName, "D:", ""},
        {CutFileExt, "C:\\A.B\\C", ""},  // the period must be in the last component
    };
    for (const PieceCase &c : cases) EXPECT_EQ(Piece(c.cut, c.name), c.piece) << "name: " << c.name;
}

}  // namespace
