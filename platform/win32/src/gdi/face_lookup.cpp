#include "win32/face_lookup.h"

#include <fontconfig/fontconfig.h>

#include <cctype>
#include <cstring>
#include <set>

namespace win32 {

namespace {

std::string Lower(std::string s) {
    for (auto &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

struct StyleWord {
    const char *suffix;
    int weight;  // 0: leaves the weight alone
    bool italic;
};

// Style words that end a full face name ("Times New Roman Bold"), longest first.
const StyleWord kStyleWords[] = {
    {" Bold Italic", 700, true}, {" Bold Oblique", 700, true}, {" Semibold", 600, false},
    {" Bold", 700, false},       {" Italic", 0, true},         {" Oblique", 0, true},
    {" Regular", 0, false},      {" Normal", 0, false},
};

}  // namespace

bool SplitFaceStyle(const std::string &name, std::string *family, int *weight, bool *italic) {
    for (const auto &w : kStyleWords) {
        size_t n = std::strlen(w.suffix);
        if (name.size() > n && Lower(name.substr(name.size() - n)) == Lower(w.suffix)) {
            *family = name.substr(0, name.size() - n);
            if (w.weight > *weight) *weight = w.weight;
            *italic = *italic || w.italic;
            return true;
        }
    }
    return false;
}

bool FindFamilyFile(const std::string &family, int weight, bool italic, bool strict, FaceFile *out) {
    if (!FcInit()) return false;
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);

    std::set<std::string> acceptable;
    FcValue value;
    FcValueBinding binding;
    for (int i = 0; FcPatternGetWithBinding(pattern, FC_FAMILY, i, &value, &binding) == FcResultMatch; ++i)
        if (value.type == FcTypeString && binding != FcValueBindingWeak)
            acceptable.insert(Lower(reinterpret_cast<const char *>(value.u.s)));

    FcResult result;
    FcPattern *matched = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!matched) return false;

    FcChar8 *name = nullptr, *style = nullptr, *file = nullptr;
    bool ok = FcPatternGetString(matched, FC_FAMILY, 0, &name) == FcResultMatch &&
              FcPatternGetString(matched, FC_FILE, 0, &file) == FcResultMatch;
    if (ok && strict) {
        ok = false;
        FcChar8 *alias = nullptr;
        for (int i = 0; FcPatternGetString(matched, FC_FAMILY, i, &alias) == FcResultMatch; ++i)
            if (acceptable.count(Lower(reinterpret_cast<const char *>(alias)))) ok = true;
    }
    if (ok) {
        int index = 0, fcWeight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(matched, FC_INDEX, 0, &index);
        FcPatternGetInteger(matched, FC_WEIGHT, 0, &fcWeight);
        FcPatternGetInteger(matched, FC_SLANT, 0, &slant);
        FcPatternGetString(matched, FC_STYLE, 0, &style);
        out->file = reinterpret_cast<const char *>(file);
        out->index = index;
        out->family = reinterpret_cast<const char *>(name);
        out->style = style ? reinterpret_cast<const char *>(style) : "";
        int openType = FcWeightToOpenType(fcWeight);
        out->weight = openType > 0 ? openType : 400;
        out->slanted = slant != FC_SLANT_ROMAN;
    }
    FcPatternDestroy(matched);
    return ok;
}

bool FindFaceFile(const std::string &name, int weight, bool italic, FaceFile *out) {
    if (FindFamilyFile(name, weight, italic, true, out)) return true;
    std::string family;
    if (SplitFaceStyle(name, &family, &weight, &italic))
        return FindFamilyFile(family, weight, italic, true, out);
    return false;
}

}  // namespace win32
