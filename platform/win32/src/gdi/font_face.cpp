#include "font_face.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <map>
#include <memory>

namespace win32 {

namespace {

FT_Library Library() {
    static FT_Library library = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return library;
}

BYTE FamilyFromClass(int familyClass, bool fixed) {
    if (fixed) return FF_MODERN;
    switch ((familyClass >> 8) & 0xFF) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 7: return FF_ROMAN;
    case 8: return FF_SWISS;
    case 10: return FF_SCRIPT;
    case 12: return FF_DECORATIVE;
    default: return FF_DONTCARE;
    }
}

FT_Face OpenFace(const std::string &file, int index) {
    FT_Library lib = Library();
    if (!lib) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(lib, file.c_str(), index, &face) != 0) return nullptr;
    return face;
}

}  // namespace

// Faces by file and index; opened once, never closed (cairo holds them).
const FontFace *LoadFace(const std::string &file, int index) {
    static std::map<std::pair<std::string, int>, std::unique_ptr<FontFace>> faces;
    auto key = std::make_pair(file, index);
    auto it = faces.find(key);
    if (it != faces.end()) return it->second.get();

    FT_Face ft = OpenFace(file, index);
    if (!ft) {
        faces[key] = nullptr;
        return nullptr;
    }
    auto f = std::make_unique<FontFace>();
    f->file = file;
    f->unitsPerEm = ft->units_per_EM > 0 ? ft->units_per_EM : 2048;
    auto *os2 = static_cast<TT_OS2 *>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    auto *hhea = static_cast<TT_HoriHeader *>(FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA));
    auto *post = static_cast<TT_Postscript *>(FT_Get_Sfnt_Table(ft, FT_SFNT_POST));
    f->hheaAscent = hhea ? hhea->Ascender : ft->ascender;
    f->hheaDescent = hhea ? hhea->Descender : ft->descender;
    f->lineGap = hhea ? hhea->Line_Gap : 0;
    f->fixedPitch = FT_IS_FIXED_WIDTH(ft) || (post && post->isFixedPitch);
    f->maxAdvance = ft->bbox.xMax - ft->bbox.xMin;
    if (os2 && os2->version != 0xFFFF) {
        f->winAscent = os2->usWinAscent;
        f->winDescent = os2->usWinDescent;
        f->avgCharWidth = os2->xAvgCharWidth;
        f->weightClass = os2->usWeightClass;
        f->strikeoutPosition = os2->yStrikeoutPosition;
        f->strikeoutSize = os2->yStrikeoutSize;
        f->family = FamilyFromClass(os2->sFamilyClass, f->fixedPitch);
    } else {
        f->winAscent = ft->ascender;
        f->winDescent = -ft->descender;
        f->avgCharWidth = ft->max_advance_width / 2;
        f->weightClass = (ft->style_flags & FT_STYLE_FLAG_BOLD) ? FW_BOLD : FW_NORMAL;
        f->strikeoutPosition = f->winAscent / 3;
        f->strikeoutSize = f->unitsPerEm / 20;
        f->family = f->fixedPitch ? FF_MODERN : FF_DONTCARE;
    }
    if (f->winAscent + f->winDescent <= 0) {
        f->winAscent = f->unitsPerEm * 4 / 5;
        f->winDescent = f->unitsPerEm / 5;
    }
    f->underlinePosition = ft->underline_position;
    f->underlineThickness = ft->underline_thickness > 0 ? ft->underline_thickness : f->unitsPerEm / 20;
    if (f->strikeoutSize <= 0) f->strikeoutSize = f->underlineThickness;
    f->cairoFace = cairo_ft_font_face_create_for_ft_face(ft, 0);
    // A second FreeType face for synthetic bold: cairo shares one font face
    // per FreeType face, and the emboldening is a property of the font face.
    if (FT_Face boldFt = OpenFace(file, index)) {
        f->boldFace = cairo_ft_font_face_create_for_ft_face(boldFt, 0);
        cairo_ft_font_face_set_synthesize(f->boldFace, CAIRO_FT_SYNTHESIZE_BOLD);
    }
    const FontFace *result = f.get();
    faces[key] = std::move(f);
    return result;
}

}  // namespace win32
