// Random names, of any length and any bytes, through the path expansion and
// the cutting rules, with the drives of a fixed table.
//
// Checked: nothing is written outside the 256-byte result; a result is at
// most 255 characters; an expanded path begins with a drive or "\\" and
// holds only "\" as separator; every piece lies inside the path.
#include "filenames.h"
#include "fuzz_check.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

namespace {

unsigned TableDrive() { return 3; }

int TableDirectory(unsigned drive, char *buffer, unsigned size) {
    const char *dir = drive == 3 ? "C:\\WORK" : drive == 4 ? "D:\\" : drive == 26 ? "Z:\\A\\B\\C" : nullptr;
    if (!dir || strlen(dir) + 1 > size) return 0;
    strcpy(buffer, dir);
    return 1;
}

const DriveQueries Table = {TableDrive, TableDirectory};

const int Guard = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string name(reinterpret_cast<const char *>(data), size);
    name = name.substr(0, name.find('\0'));

    char frame[Guard + ZV_BUFFER_SIZE + Guard];
    memset(frame, 0x5a, sizeof frame);
    char *out = frame + Guard;
    int ok = ExpandPath(name.c_str(), out, &Table);
    for (int i = 0; i < Guard; ++i) CHECK(frame[i] == 0x5a && frame[Guard + ZV_BUFFER_SIZE + i] == 0x5a);
    size_t len = strnlen(out, ZV_BUFFER_SIZE);
    CHECK(len < ZV_BUFFER_SIZE);
    if (!ok) {
        CHECK(strcmp(out, ExpansionFailedText) == 0);
        return 0;
    }
    CHECK(strcmp(out, ExpansionFailedText) != 0);
    CHECK(len >= 2 && (out[1] == ':' || (out[0] == '\\' && out[1] == '\\')));
    CHECK(strchr(out + 1, '/') == nullptr);

    // Each cutting rule on its own copy of the path.
    char *(*cuts[])(char *) = {CutFileDrive, CutFileDir, CutFilePath, CutFileName, CutFileExt};
    for (auto cut : cuts) {
        char copy[Guard + ZV_BUFFER_SIZE + Guard];
        memcpy(copy, frame, sizeof copy);
        char *piece = cut(copy + Guard);
        for (int i = 0; i < Guard; ++i) CHECK(copy[i] == 0x5a && copy[Guard + ZV_BUFFER_SIZE + i] == 0x5a);
        bool inside = piece >= copy + Guard && piece < copy + Guard + ZV_BUFFER_SIZE;
        CHECK(inside || *piece == '\0');
        CHECK(strlen(piece) <= len);
    }

    // And the whole of MakeFullPath, which cuts the name to 255 first.
    MakeFullPathWith(name.c_str(), &Table);
    CHECK(strnlen(ResultBuffer, ZV_BUFFER_SIZE) < ZV_BUFFER_SIZE);
    return 0;
}
