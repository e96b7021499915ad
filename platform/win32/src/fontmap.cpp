/*
 * Turns a LOGFONTA into a face that can be drawn and measured. MatchFont asks fontconfig for a
 * file, and LoadFace reads that file's metrics through FreeType and wraps it for cairo;
 * RealizeFont then scales the design units to device pixels, and LogicalMetrics converts those
 * pixels back to logical units. Matches and faces live in static maps that drop no entry while the
 * program runs, so the plain pointers handed out stay valid. RealizeFont has to succeed before its
 * result goes to LogicalMetrics, which follows the match and face pointers unchecked.
 */
#include "fontmap.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "dc.h"

namespace win32 {

namespace {

// The initialiser runs once. A failed start is kept as null, so OpenFace then returns null every
// time without another attempt.
FT_Library Library() {
    static FT_Library library = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return library;
}

std::string Lower(std::string s) {
    // The cast to unsigned char is required: tolower is undefined for negative values, which bytes
    // above 127 become where char is signed.
    for (auto &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The class sits in the high byte and the subclass in the low byte, which is dropped: 0x0805 gives
// 8 and so FF_SWISS. A fixed pitch overrides the class.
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

// Faces by file and index; opened once, never closed (cairo holds them).
const FontFace *LoadFace(const std::string &file, int index) {
    // The map owns each FontFace through a pointer, so the object keeps its address as entries are
    // added.
    static std::map<std::pair<std::string, int>, std::unique_ptr<FontFace>> faces;
    auto key = std::make_pair(file, index);
    auto it = faces.find(key);
    if (it != faces.end()) return it->second.get();

    FT_Face ft = OpenFace(file, index);
    if (!ft) {
        // Remembers the failure, so a file that cannot be opened is tried only once.
        faces[key] = nullptr;
        return nullptr;
    }
    auto f = std::make_unique<FontFace>();
    f->file = file;
    f->index = index;
    // A face without scalable outlines may report 0 here; the fallback keeps later divisions by
    // unitsPerEm defined.
    f->unitsPerEm = ft->units_per_EM > 0 ? ft->units_per_EM : 2048;
    auto *os2 = static_cast<TT_OS2 *>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    auto *hhea = static_cast<TT_HoriHeader *>(FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA));
    auto *post = static_cast<TT_Postscript *>(FT_Get_Sfnt_Table(ft, FT_SFNT_POST));
    f->hheaAscent = hhea ? hhea->Ascender : ft->ascender;
    f->hheaDescent = hhea ? hhea->Descender : ft->descender;
    f->lineGap = hhea ? hhea->Line_Gap : 0;
    f->fixedPitch = FT_IS_FIXED_WIDTH(ft) || (post && post->isFixedPitch);
    f->maxAdvance = ft->bbox.xMax - ft->bbox.xMin;
    // FreeType reports version 0xFFFF when the font has no OS/2 table, so a non-null pointer alone
    // is not enough.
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
        // FreeType's descender is negative below the baseline, whereas winDescent counts downwards
        // as a positive number, hence the sign change.
        f->winDescent = -ft->descender;
        f->avgCharWidth = ft->max_advance_width / 2;
        f->weightClass = (ft->style_flags & FT_STYLE_FLAG_BOLD) ? FW_BOLD : FW_NORMAL;
        f->strikeoutPosition = f->winAscent / 3;
        f->strikeoutSize = f->unitsPerEm / 20;
        f->family = f->fixedPitch ? FF_MODERN : FF_DONTCARE;
    }
    // A cell of no height would give text no line height. The em is split 4 to 1 instead: 1000
    // units become 800 above and 200 below the baseline.
    if (f->winAscent + f->winDescent <= 0) {
        f->winAscent = f->unitsPerEm * 4 / 5;
        f->winDescent = f->unitsPerEm / 5;
    }
    f->underlinePosition = ft->underline_position;
    f->underlineThickness = ft->underline_thickness > 0 ? ft->underline_thickness : f->unitsPerEm / 20;
    // Must follow the underline thickness, which it borrows.
    if (f->strikeoutSize <= 0) f->strikeoutSize = f->underlineThickness;
    f->cairoFace = cairo_ft_font_face_create_for_ft_face(ft, 0);
    // A second FreeType face for synthetic bold: cairo shares one font face
    // per FreeType face, and the emboldening is a property of the font face.
    if (FT_Face boldFt = OpenFace(file, index)) {
        f->boldFace = cairo_ft_font_face_create_for_ft_face(boldFt, 0);
        cairo_ft_font_face_set_synthesize(f->boldFace, CAIRO_FT_SYNTHESIZE_BOLD);
    }
    // Taken before the move, which leaves f empty.
    const FontFace *result = f.get();
    faces[key] = std::move(f);
    return result;
}

// Fontconfig has its own weight scale and answers with a negative number when it cannot convert;
// that and 0 both count as normal.
int OpenTypeWeight(int fcWeight) {
    int w = FcWeightToOpenType(fcWeight);
    return w > 0 ? w : FW_NORMAL;
}

// Asks fontconfig for `family`. With `strict`, the answer counts only if it
// is the family asked for or one that the configuration binds to it strongly
// (the metric-compatible aliases: Times New Roman -> Liberation Serif), not
// a weak, merely similar default.
std::unique_ptr<FontMatch> TryFamily(const std::string &family, int weight, bool italic, bool strict) {
    if (!FcInit()) return nullptr;
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Both substitutions must precede FcFontMatch. This one also adds the configured aliases to
    // the pattern, so the acceptable names can only be collected afterwards.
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
    // The acceptable names are copies, so they outlive the pattern whose strings they came from.
    FcPatternDestroy(pattern);
    if (!matched) return nullptr;

    std::unique_ptr<FontMatch> m;
    FcChar8 *name = nullptr, *style = nullptr, *file = nullptr;
    // These strings belong to the matched pattern and must be copied before it is destroyed at the
    // end.
    bool ok = FcPatternGetString(matched, FC_FAMILY, 0, &name) == FcResultMatch &&
              FcPatternGetString(matched, FC_FILE, 0, &file) == FcResultMatch;
    if (ok && strict) {
        ok = false;
        FcChar8 *alias = nullptr;
        // A font can list several family names, for example in different languages; one accepted
        // name is enough.
        for (int i = 0; FcPatternGetString(matched, FC_FAMILY, i, &alias) == FcResultMatch; ++i)
            if (acceptable.count(Lower(reinterpret_cast<const char *>(alias)))) ok = true;
    }
    if (ok) {
        int index = 0, fcWeight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(matched, FC_INDEX, 0, &index);
        FcPatternGetInteger(matched, FC_WEIGHT, 0, &fcWeight);
        FcPatternGetInteger(matched, FC_SLANT, 0, &slant);
        FcPatternGetString(matched, FC_STYLE, 0, &style);
        if (const FontFace *face = LoadFace(reinterpret_cast<const char *>(file), index)) {
            m = std::make_unique<FontMatch>();
            m->face = face;
            m->family = reinterpret_cast<const char *>(name);
            m->style = style ? reinterpret_cast<const char *>(style) : "";
            // Emboldens only when the request is at least semibold and the file found is lighter:
            // 700 asked and 400 found gives true, 700 asked and 600 found gives false.
            m->embolden = weight >= FW_SEMIBOLD && OpenTypeWeight(fcWeight) < FW_SEMIBOLD;
            // Slants artificially only if the file found is upright; a real italic or oblique is
            // left as it is.
            m->oblique = italic && slant == FC_SLANT_ROMAN;
        }
    }
    FcPatternDestroy(matched);
    return m;
}

struct StyleWord {
    const char *suffix;
    int weight;  // 0: leaves the weight alone
    bool italic;
};

// Style words that end a full face name ("Times New Roman Bold"), longest first.
const StyleWord kStyleWords[] = {
    {" Bold Italic", FW_BOLD, true},
    {" Bold Oblique", FW_BOLD, true},
    {" Semibold", FW_SEMIBOLD, false},
    {" Bold", FW_BOLD, false},
    {" Italic", 0, true},
    {" Oblique", 0, true},
    {" Regular", 0, false},
    {" Normal", 0, false},
};

// The weight and italic arguments are both input and output and must be set beforehand. "Arial
// Bold Italic" with 400 and false becomes "Arial", 700 and true. One suffix is removed at most,
// and a name that consists of nothing but the suffix does not match. On false, all three outputs
// are untouched.
bool SplitStyle(const std::string &name, std::string *family, int *weight, bool *italic) {
    for (const auto &w : kStyleWords) {
        size_t n = std::strlen(w.suffix);
        if (name.size() > n && Lower(name.substr(name.size() - n)) == Lower(w.suffix)) {
            *family = name.substr(0, name.size() - n);
            // The style word can only raise the weight: a request for 900 stays 900 when the name
            // ends in "Bold".
            if (w.weight > *weight) *weight = w.weight;
            *italic = *italic || w.italic;
            return true;
        }
    }
    return false;
}

// The generic family that serves each stock font name.
const char *StockFamily(const std::string &name) {
    std::string n = Lower(name);
    if (n == "courier" || n == "terminal" || n == "fixedsys") return "monospace";
    return "sans-serif";
}

std::unique_ptr<FontMatch> Resolve(const LOGFONTA &lf, bool stock) {
    // The bounded length matters because a name may fill the whole array without a terminator.
    std::string name(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
    int weight = lf.lfWeight > 0 ? static_cast<int>(std::min<LONG>(lf.lfWeight, 1000)) : FW_NORMAL;
    bool italic = lf.lfItalic != 0;
    if (stock) return TryFamily(StockFamily(name), weight, italic, false);
    if (name.empty()) return TryFamily("sans-serif", weight, italic, false);

    // The full name goes first, so that a family whose own name ends in a style word is not cut
    // short. Only then is the suffix split off and the shorter name tried, still strictly.
    if (auto m = TryFamily(name, weight, italic, true)) return m;
    std::string family;
    int styleWeight = weight;
    bool styleItalic = italic;
    if (SplitStyle(name, &family, &styleWeight, &styleItalic))
        if (auto m = TryFamily(family, styleWeight, styleItalic, true)) return m;

    // Nothing installed serves the name: say so once, and draw with the
    // default face rather than an arbitrary lookalike.
    auto m = TryFamily("sans-serif", weight, italic, false);
    if (m) {
        // MatchFont stores this result, so the same request does not come through here and print
        // again.
        m->substitute = true;
        std::fprintf(stderr, "font mapper: no installed font serves \"%s\"; using %s\n", name.c_str(),
                     FaceDescription(*m).c_str());
    }
    return m;
}

}  // namespace

// The key holds just what selects a face: "Arial" at 700 in italic gives "arial", "700" and "i" on
// separate lines, with "s" appended for stock fonts. Height, width and underlining are left out
// because they are applied later. If Resolve's inputs grow, the key must grow too. Null results
// are cached as well.
const FontMatch *MatchFont(const LOGFONTA &lf, bool stock) {
    static std::map<std::string, std::unique_ptr<FontMatch>> cache;
    std::string key(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
    key = Lower(key) + '\n' + std::to_string(lf.lfWeight) + '\n' + (lf.lfItalic ? "i" : "r") +
          (stock ? "s" : "");
    auto it = cache.find(key);
    if (it != cache.end()) return it->second.get();
    auto m = Resolve(lf, stock);
    const FontMatch *result = m.get();
    cache[key] = std::move(m);
    return result;
}

int PixelsPerEm(LONG lfHeight, double sy, int cellUnits, int unitsPerEm, int defaultPpem) {
    double em;
    if (lfHeight < 0)
        em = -static_cast<double>(lfHeight) * sy;
    else if (lfHeight > 0)
        em = static_cast<double>(lfHeight) * sy * unitsPerEm / (cellUnits > 0 ? cellUnits : unitsPerEm);
    else
        return defaultPpem;
    // Upright text is realised at a whole number of pixels per em. The cap keeps
    // a glyph's raster within reason for any request.
    if (!(em < 4096.0)) return 4096;
    // The negated test above also catches NaN, so lround receives a number below 4096. Tiny
    // requests still get one pixel.
    return std::max(1, static_cast<int>(std::lround(em)));
}

// Returns false when no font is selected or no face was found; out is written only on success.
bool RealizeFont(const DeviceContext &dc, RealizedFont *out) {
    auto font = std::static_pointer_cast<FontObject>(dc.state.font.object);
    if (!font) return false;
    // Keeps the match in the font object, so later calls skip building the cache key.
    if (!font->match) font->match = MatchFont(font->logFont, font->stock);
    const FontMatch *match = font->match;
    if (!match || !match->face) return false;
    const FontFace &face = *match->face;
    const LOGFONTA &lf = font->logFont;

    Affine m = WorldToDevice(dc);
    // The row lengths give the scale along each axis whatever the rotation: after a quarter turn
    // m11 is 0 and m12 is 1, yet sx is still 1.
    double sx = std::hypot(m.m11, m.m12), sy = std::hypot(m.m21, m.m22);
    // A degenerate transform falls back to 1, because LogicalMetrics divides by these factors.
    if (!(sx > 0) || !std::isfinite(sx)) sx = 1;
    if (!(sy > 0) || !std::isfinite(sy)) sy = 1;
    // Stock fonts keep their pixel size at 96 dpi, scaled to the device's resolution.
    double reqX = sx, reqY = sy;
    // The world scale is replaced only for the requested size: at 192 dpi a height of -16 becomes
    // 32 pixels. r.sx and r.sy keep the real transform for converting back.
    if (font->deviceSized) {
        reqX = dc.info.logPixelsX > 0 ? dc.info.logPixelsX / 96.0 : 1;
        reqY = dc.info.logPixelsY > 0 ? dc.info.logPixelsY / 96.0 : 1;
    }
    // Twelve points at the device's resolution, which is 16 pixels at 96 dpi.
    int defaultPpem = std::max(1, static_cast<int>(std::lround(12.0 * dc.info.logPixelsY / 72.0)));
    int cell = face.winAscent + face.winDescent;
    int ppem = PixelsPerEm(lf.lfHeight, reqY, cell, face.unitsPerEm, defaultPpem);
    double perUnit = double(ppem) / face.unitsPerEm;

    RealizedFont r;
    r.match = match;
    r.ppem = ppem;
    r.sx = sx;
    r.sy = sy;
    r.ascent = static_cast<int>(std::lround(face.winAscent * perUnit));
    r.descent = static_cast<int>(std::lround(face.winDescent * perUnit));
    // Only the part of the font's own line spacing that exceeds the cell counts. Ascent 1854,
    // descent -434 and line gap 67 make 2355; less a cell of 2288 that leaves 67 units, or 1 pixel
    // at 16 per em with 2048 units.
    int gap = face.hheaAscent - face.hheaDescent + face.lineGap - cell;
    r.externalLeading = gap > 0 ? static_cast<int>(std::lround(gap * perUnit)) : 0;
    double naturalAvg = face.avgCharWidth * perUnit;
    r.xScale = ppem;
    r.aveCharWidth = static_cast<int>(std::lround(naturalAvg));
    if (lf.lfWidth != 0 && naturalAvg > 0) {
        // Stretch the glyphs so that the average width is the one asked for.
        double target = std::fabs(static_cast<double>(lf.lfWidth)) * reqX;
        // The sign of lfWidth is ignored and the target kept between 1 and 16384 pixels. With 16
        // pixels per em, a natural average of 8 and a target of 12, xScale becomes 24.
        target = std::min(std::max(1.0, std::round(target)), 4.0 * 4096);
        r.xScale = ppem * target / naturalAvg;
        r.aveCharWidth = static_cast<int>(target);
    }
    // Uses xScale rather than perUnit, so that a requested stretch widens the maximum too.
    r.maxCharWidth = static_cast<int>(std::lround(face.maxAdvance * r.xScale / face.unitsPerEm));
    *out = r;
    return true;
}

void LogicalMetrics(const RealizedFont &f, const LOGFONTA &lf, int logPixelsX, int logPixelsY,
                    TEXTMETRICA *tm) {
    auto ly = [&](double v) { return RoundToLong(v / f.sy); };
    auto lx = [&](double v) { return RoundToLong(v / f.sx); };
    const FontFace &face = *f.match->face;
    std::memset(tm, 0, sizeof *tm);
    tm->tmAscent = ly(f.ascent);
    tm->tmDescent = ly(f.descent);
    // Summed from the rounded parts, so height equals ascent plus descent exactly; rounding the
    // total separately could differ by one.
    tm->tmHeight = tm->tmAscent + tm->tmDescent;
    tm->tmInternalLeading = tm->tmHeight - ly(f.ppem);
    tm->tmExternalLeading = ly(f.externalLeading);
    tm->tmAveCharWidth = lx(f.aveCharWidth);
    tm->tmMaxCharWidth = lx(f.maxCharWidth);
    // Synthetic bold reports the weight drawn, not the one stored in the file.
    tm->tmWeight = f.match->embolden ? FW_BOLD : face.weightClass;
    tm->tmOverhang = 0;
    tm->tmDigitizedAspectX = logPixelsX;
    tm->tmDigitizedAspectY = logPixelsY;
    tm->tmFirstChar = 30;
    tm->tmLastChar = 255;
    tm->tmDefaultChar = 31;
    tm->tmBreakChar = 32;
    bool italic = f.match->oblique || Lower(f.match->style).find("italic") != std::string::npos ||
                  Lower(f.match->style).find("oblique") != std::string::npos;
    tm->tmItalic = italic ? 255 : 0;
    tm->tmUnderlined = lf.lfUnderline ? 255 : 0;
    tm->tmStruckOut = lf.lfStrikeOut ? 255 : 0;
    // TMPF_FIXED_PITCH reads backwards: in Win32 the set bit means variable pitch, so a fixed face
    // contributes 0.
    tm->tmPitchAndFamily = static_cast<BYTE>((face.fixedPitch ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR |
                                             TMPF_TRUETYPE | face.family);
    tm->tmCharSet = ANSI_CHARSET;
}

// Builds text such as "Serif Regular (emboldened)", which lets the substitution message show what
// was synthesised.
std::string FaceDescription(const FontMatch &m) {
    std::string d = m.family;
    if (!m.style.empty()) d += " " + m.style;
    if (m.embolden) d += " (emboldened)";
    if (m.oblique) d += " (oblique)";
    return d;
}

}  // namespace win32
