// A face's own tables, read with FreeType from the file fontconfig names
// for a face name, for computing what a page asks for without the platform.
#pragma once

#include <string>

struct FaceTables {
    std::string family, style, file;  // as fontconfig and FreeType name them
    int index = 0;                    // the face's index in the file
    int unitsPerEm = 0;
    int winAscent = 0, winDescent = 0;  // OS/2, font units
    int avgCharWidth = 0;               // OS/2 xAvgCharWidth, font units
    int advances[256] = {};             // each byte's advance (as Latin-1), font units
};

// The face a name asks for: a family, or a family and its style words
// ("Times New Roman Bold" is the bold style of Times New Roman), matched by
// fontconfig with its substitutes. False, with `error` set, when no face
// file is found or it cannot be read.
bool ReadFaceTables(const std::string &name, FaceTables *tables, std::string *error);
