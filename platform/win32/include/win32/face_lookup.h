// How the font mapper finds the installed file for a face name, for the
// layer and for the tools that must find the very same file.
#pragma once

#include <string>

namespace win32 {

struct FaceFile {
    std::string file;
    int index = 0;       // the face within the file
    std::string family;  // the served family, e.g. "Liberation Serif"
    std::string style;   // e.g. "Bold"
    int weight = 400;    // the served face's OpenType weight
    bool slanted = false;
};

// Cuts one style word off the end of a full face name: "Times New Roman
// Bold" is the family "Times New Roman", its weight raised to at least bold.
// False when the name ends in no style word (nothing is changed then).
bool SplitFaceStyle(const std::string &name, std::string *family, int *weight, bool *italic);

// fontconfig's answer for a family at an OpenType weight and slant. With
// strict, it counts only if it is the family asked for or one the
// configuration binds to it strongly (the metric-compatible aliases: Times
// New Roman -> Liberation Serif), never a merely similar default. False
// when nothing counts.
bool FindFamilyFile(const std::string &family, int weight, bool italic, bool strict, FaceFile *out);

// A face name as the mapper resolves it: the name as a family, else the
// family left once a style word is cut off, each strictly. False when
// neither is installed.
bool FindFaceFile(const std::string &name, int weight, bool italic, FaceFile *out);

}  // namespace win32
