#include "font_realize.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dc.h"
#include "font_scale.h"

namespace win32 {

int PixelsPerEm(LONG lfHeight, double sy, int cellUnits, int unitsPerEm, int defaultPpem) {
    if (lfHeight == 0) return defaultPpem;
    double em = std::fabs(static_cast<double>(lfHeight)) * sy;
    if (lfHeight > 0) em = em * unitsPerEm / (cellUnits > 0 ? cellUnits : unitsPerEm);
    // Upright text is realised at a whole number of pixels per em.
    if (!(std::round(em) <= kMaxPixelsPerEm)) return 0;
    return std::max(1, static_cast<int>(std::lround(em)));
}

bool RealizeFont(const DeviceContext &dc, RealizedFont *out) {
    auto font = std::static_pointer_cast<FontObject>(dc.state.font.object);
    if (!font) return false;
    if (!font->match) font->match = MatchFont(font->logFont, font->stock);
    const FontMatch *match = font->match;
    if (!match || !match->face) return false;
    const FontFace &face = *match->face;
    const LOGFONTA &lf = font->logFont;

    FontScaleRequest request;
    request.graphicsMode = dc.state.graphicsMode;
    request.mapMode = dc.state.mapping.mapMode;
    request.worldToDevice = WorldToDevice(dc);
    request.logPixelsX = dc.info.logPixelsX;
    request.logPixelsY = dc.info.logPixelsY;
    request.deviceSized = font->deviceSized;
    FontScale scale = ScaleOfFont(request);
    double reqX = scale.width, reqY = scale.height;
    int defaultPpem = std::max(1, static_cast<int>(std::lround(12.0 * dc.info.logPixelsY / 72.0)));
    int cell = face.winAscent + face.winDescent;
    int ppem = PixelsPerEm(lf.lfHeight, reqY, cell, face.unitsPerEm, defaultPpem);
    // Beyond the largest em: the metrics of the font of one pixel per em.
    bool beyond = ppem == 0;
    if (beyond) ppem = 1;
    double perUnit = double(ppem) / face.unitsPerEm;

    RealizedFont r;
    r.match = match;
    r.ppem = ppem;
    r.sx = scale.logicalX;
    r.sy = scale.logicalY;
    r.ascent = static_cast<int>(std::lround(face.winAscent * perUnit));
    r.descent = static_cast<int>(std::lround(face.winDescent * perUnit));
    int gap = face.hheaAscent - face.hheaDescent + face.lineGap - cell;
    r.externalLeading = gap > 0 ? static_cast<int>(std::lround(gap * perUnit)) : 0;
    // The horizontal em, as the graphics mode has it (ScaleOfFont), kept to
    // the rasteriser's unit, a 64th of a pixel, so that axes a rounded
    // extent sets a hair apart stay square; at least a pixel and at most as
    // wide as the widest stretch lfWidth may ask for, so that every field
    // stays in range.
    double emX = std::round(ppem * scale.across * 64) / 64;
    r.ppemX = std::min(std::max(1.0, emX), 4.0 * kMaxPixelsPerEm);
    r.xScale = r.ppemX;
    // The average width of the font as realised at its em, then taken
    // across: at identity and under a stretch of the x axis alike, in
    // logical units it is the same whole number.
    r.aveCharWidth = static_cast<int>(std::lround(face.avgCharWidth * perUnit));
    if (r.ppemX != ppem) r.aveCharWidth = static_cast<int>(std::lround(r.aveCharWidth * r.ppemX / ppem));
    if (lf.lfWidth != 0 && r.aveCharWidth > 0 && !beyond) {
        // Stretch the glyphs by the asked width over the natural average as
        // the device reports it (rounded), so that asking for the natural
        // width gives the natural font.
        double target = std::fabs(static_cast<double>(lf.lfWidth)) * reqX;
        target = std::min(std::max(1.0, std::round(target)), 4.0 * kMaxPixelsPerEm);
        r.xScale = r.ppemX * target / r.aveCharWidth;
        r.aveCharWidth = static_cast<int>(target);
    }
    r.maxCharWidth = RoundToLong(face.maxAdvance * r.xScale / face.unitsPerEm);
    *out = r;
    return true;
}

void LogicalMetrics(const RealizedFont &f, const LOGFONTA &lf, int logPixelsX, int logPixelsY,
                    TEXTMETRICA *tm) {
    auto ly = [&](double v) { return RoundToLong(v / f.sy); };
    auto lx = [&](double v) { return RoundToLong(v / f.sx); };
    const FontFace &face = *f.match->face;
    std::memset(tm, 0, sizeof *tm);
    // Each field is kept in device units and converted on its own, so the
    // logical height need not be the sum of the logical ascent and descent.
    int height = f.ascent + f.descent;
    tm->tmAscent = ly(f.ascent);
    tm->tmDescent = ly(f.descent);
    tm->tmHeight = ly(height);
    tm->tmInternalLeading = ly(height - f.ppem);
    tm->tmExternalLeading = ly(f.externalLeading);
    tm->tmAveCharWidth = lx(f.aveCharWidth);
    tm->tmMaxCharWidth = lx(f.maxCharWidth);
    tm->tmWeight = f.match->embolden ? FW_BOLD : face.weightClass;
    tm->tmOverhang = 0;
    tm->tmDigitizedAspectX = logPixelsX;
    tm->tmDigitizedAspectY = logPixelsY;
    tm->tmFirstChar = 30;
    tm->tmLastChar = 255;
    tm->tmDefaultChar = 31;
    tm->tmBreakChar = 32;
    tm->tmItalic = SlantedStyle(*f.match) ? 255 : 0;
    tm->tmUnderlined = lf.lfUnderline ? 255 : 0;
    tm->tmStruckOut = lf.lfStrikeOut ? 255 : 0;
    tm->tmPitchAndFamily = static_cast<BYTE>((face.fixedPitch ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR |
                                             TMPF_TRUETYPE | face.family);
    tm->tmCharSet = ANSI_CHARSET;
}

}  // namespace win32
