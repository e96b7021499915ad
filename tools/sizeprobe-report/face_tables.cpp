#include "face_tables.h"

#include "win32/face_lookup.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

bool ReadFaceTables(const std::string &name, FaceTables *t, std::string *error) {
    int &index = t->index;
    // The font mapper's rule: the family asked for or its metric-compatible
    // substitute, never whatever similar face fontconfig would offer.
    win32::FaceFile found;
    if (!win32::FindFaceFile(name, 400, false, &found)) {
        *error = "no installed font serves \"" + name + "\"";
        return false;
    }
    t->file = found.file;
    index = found.index;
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
