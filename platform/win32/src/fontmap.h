// The font mapper: from a LOGFONTA to an installed face (fontconfig), from
// a face and a context to a realised size and its metrics (FreeType tables).
#pragma once
#include <windows.h>
#include <cairo.h>

#include <string>

#include "objects.h"

namespace win32 {

struct DeviceContext;

// One face of one font file, opened once and kept for the process.
struct FontFace {
    std::string file;
    int index = 0;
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
    BYTE firstChar = 32, lastChar = 255;
};

// What a request resolved to: the face and how it is to be drawn.
struct FontMatch {
    const FontFace *face = nullptr;
    std::string family;       // the served family, e.g. "Liberation Serif"
    std::string style;        // e.g. "Bold"
    bool embolden = false;    // bold asked for, only a lighter face installed
    bool oblique = false;     // italic asked for, only an upright face installed
    bool substitute = false;  // nothing serves the name: the default face stands in
};

// The face that serves a logical font, or null when no font is installed
// at all. Cached by name, weight and slant.
const FontMatch *MatchFont(const LOGFONTA &font, bool stock);

// The font as realised on a device at the context's current scale.
struct RealizedFont {
    const FontMatch *match = nullptr;
    int ppem = 0;           // pixels per em, device
    double xScale = 0;      // horizontal size of the em, device pixels
    double sx = 1, sy = 1;  // device pixels per logical unit on each axis
    // Device pixels, rounded.
    int ascent = 0, descent = 0, externalLeading = 0, aveCharWidth = 0, maxCharWidth = 0;
};

// Realises the font selected into the context; false if it has none that
// can be realised.
bool RealizeFont(const DeviceContext &dc, RealizedFont *out);

// Pixels per em for a request (lfHeight in logical units, sy device pixels per
// logical unit): a negative height is the em, a positive one the cell
// (ascent + descent, in font units per em `cellUnits`/`unitsPerEm`), 0 the
// default of 12 points at `defaultPpem`.
int PixelsPerEm(LONG lfHeight, double sy, int cellUnits, int unitsPerEm, int defaultPpem);

// The metrics of a realised font in the context's logical units.
void LogicalMetrics(const RealizedFont &font, const LOGFONTA &request, int logPixelsX, int logPixelsY,
                    TEXTMETRICA *tm);

// "Liberation Serif Bold": the served family and style.
std::string FaceDescription(const FontMatch &match);

}  // namespace win32
