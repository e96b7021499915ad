#include "face_tables.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cstring>
#include <initializer_list>

namespace {

// Splits the style words off the end of a name: "Times New Roman Bold" is
// the family "Times New Roman" with style "Bold".
void SplitStyle(const std::string &name, std::string *family, std::string *style) {
    *family = name;
    style->clear();
    for (;;) {
        bool cut = false;
        for (const char *word : {"Bold", "Italic", "Oblique", "Regular"}) {
            std::string tail = std::string(" ") + word;
            if (family->size() > tail.size() &&
                family->compare(family->size() - tail.size(), tail.size(), tail) == 0) {
                family->erase(family->size() - tail.size());
                *style = style->empty() ? word : std::string(word) + " " + *style;
                cut = true;
            }
        }
        if (!cut) return;
    }
}

bool FindFile(const std::string &name, std::string *file, int *index) {
    std::string family, style;
    SplitStyle(name, &family, &style);
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.c_str()));
    if (style.find("Bold") != std::string::npos) FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);
    if (style.find("Italic") != std::string::npos || style.find("Oblique") != std::string::npos)
        FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ITALIC);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    FcChar8 *path = nullptr;
    bool found = match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch;
    if (found) {
        *file = reinterpret_cast<const char *>(path);
        if (FcPatternGetInteger(match, FC_INDEX, 0, index) != FcResultMatch) *index = 0;
    }
    if (match) FcPatternDestroy(match);
    return found;
}

}  // namespace

bool ReadFaceTables(const std::string &name, FaceTables *t, std::string *error) {
    int &index = t->index;
    if (!FindFile(name, &t->file, &index)) {
        *error = "fontconfig finds no face for \"" + name + "\"";
        return false;
    }
    FT_Library library;
    if (FT_Init_FreeType(&library)) {
        *error = "FreeType does not start";
        return false;
    }
    FT_Face face;
    bool ok = FT_New_Face(library, t->file.c_str(), index, &face) == 0;
    if (!ok) {
        *error = "FreeType cannot read " + t->file;
    } else {
        t->family = face->family_name ? face->family_name : "";
        t->style = face->style_name ? face->style_name : "";
        t->unitsPerEm = face->units_per_EM;
        auto *os2 = static_cast<TT_OS2 *>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        if (os2 && os2->version != 0xFFFF) {
            t->winAscent = os2->usWinAscent;
            t->winDescent = os2->usWinDescent;
            t->avgCharWidth = os2->xAvgCharWidth;
        } else {  // no OS/2 table: the font's own ascender and descender
            t->winAscent = face->ascender;
            t->winDescent = -face->descender;
            t->avgCharWidth = face->max_advance_width / 2;
        }
        for (int c = 0; c < 256; ++c) {
            FT_UInt glyph = FT_Get_Char_Index(face, static_cast<FT_ULong>(c));
            if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE) == 0)
                t->advances[c] = static_cast<int>(face->glyph->metrics.horiAdvance);
        }
        ok = t->unitsPerEm > 0;
        if (!ok) *error = t->file + " has no em size";
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return ok;
}
