// A font file's face as the font mapper uses it: its own tables (OS/2,
// hhea, post) read once with FreeType, and cairo faces to draw it with.
#pragma once
#include <windows.h>
#include <cairo.h>

#include <string>

namespace win32 {

// One face of one font file, opened once and kept for the process.
struct FontFace {
    cairo_font_face_t *cairoFace = nullptr;  // plain
    cairo_font_face_t *boldFace = nullptr;   // emboldened by the rasteriser
    // From the font's own tables, in font units.
    int unitsPerEm = 2048;
    int winAscent = 0, winDescent = 0;
    int hheaAscent = 0, hheaDescent = 0, lineGap = 0;
    int avgCharWidth = 0;
    int maxAdvance = 0;
    int weightClass = FW_NORMAL;
    int underlinePosition = 0, underlineThickness = 0;
    int strikeoutPosition = 0, strikeoutSize = 0;
    bool fixedPitch = false;
    BYTE family = FF_DONTCARE;
    std::string file;  // the font file it was read from
};

// The face at `index` of `file`, opened on first use and kept for the
// process; null when FreeType cannot read it.
const FontFace *LoadFace(const std::string &file, int index);

}  // namespace win32
