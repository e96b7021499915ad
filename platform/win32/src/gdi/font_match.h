// From a LOGFONTA to an installed face: fontconfig's match for the family
// or full face name, its metric-compatible aliases, or the default face.
#pragma once
#include <windows.h>

#include <string>

#include "font_face.h"

namespace win32 {

// What a request resolved to: the face and how it is to be drawn.
struct FontMatch {
    const FontFace *face = nullptr;
    std::string family;     // the served family, e.g. "Liberation Serif"
    std::string style;      // e.g. "Bold"
    bool embolden = false;  // bold asked for, only a lighter face installed
    bool oblique = false;   // italic asked for, only an upright face installed
};

// The face that serves a logical font, or null when no font is installed
// at all. Cached by name, weight and slant.
const FontMatch *MatchFont(const LOGFONTA &font, bool stock);

// Whether the served face slants: an italic or oblique style, or a
// synthesised slant.
bool SlantedStyle(const FontMatch &match);

// "Liberation Serif Bold": the served family and style.
std::string FaceDescription(const FontMatch &match);

}  // namespace win32
