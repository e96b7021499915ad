#include "font_realize.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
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

namespace {

// What a realisation depends on, and nothing else: the face, the request's
// two sizes, the kind of font and the scale of the context's transform (its
// translation moves text, never sizes it).
struct RealizeKey {
    const FontMatch *match;
    LONG height, width;
    bool deviceSized;
    int graphicsMode, mapMode, logPixelsX, logPixelsY;
    double m11, m12, m21, m22;

    bool operator==(const RealizeKey &o) const {
        return match == o.match && height == o.height && width == o.width && deviceSized == o.deviceSized &&
               graphicsMode == o.graphicsMode && mapMode == o.mapMode && logPixelsX == o.logPixelsX &&
               logPixelsY == o.logPixelsY && m11 == o.m11 && m12 == o.m12 && m21 == o.m21 && m22 == o.m22;
    }
};

size_t Hash(const RealizeKey &k) {
    auto mix = [](size_t h, uint64_t v) { return (h ^ v) * 0x100000001b3ull; };
    auto bits = [](double d) {
        uint64_t u;
        std::memcpy(&u, &d, sizeof u);
        return u;
    };
    size_t h = 0xcbf29ce484222325ull;
    h = mix(h, reinterpret_cast<uintptr_t>(k.match));
    h = mix(h, uint64_t(uint32_t(k.height)) << 32 | uint32_t(k.width));
    h = mix(h, uint64_t(k.graphicsMode) << 40 ^ uint64_t(k.mapMode) << 32 ^ uint64_t(k.logPixelsX) << 16 ^
                   uint64_t(k.logPixelsY) ^ uint64_t(k.deviceSized) << 63);
    h = mix(h, bits(k.m11));
    h = mix(h, bits(k.m12));
    h = mix(h, bits(k.m21));
    h = mix(h, bits(k.m22));
    return h ^ (h >> 29);
}

RealizedFont Realize(const RealizeKey &k, const FontScaleRequest &request) {
    const FontMatch *match = k.match;
    const FontFace &face = *match->face;
    FontScale scale = ScaleOfFont(request);
    double reqX = scale.width, reqY = scale.height;
    int defaultPpem = std::max(1, static_cast<int>(std::lround(12.0 * k.logPixelsY / 72.0)));
    int cell = face.winAscent + face.winDescent;
    int ppem = PixelsPerEm(k.height, reqY, cell, face.unitsPerEm, defaultPpem);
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
    if (k.width != 0 && r.aveCharWidth > 0 && !beyond) {
        // Stretch the glyphs by the asked width over the natural average as
        // the device reports it (rounded), so that asking for the natural
        // width gives the natural font.
        double target = std::fabs(static_cast<double>(k.width)) * reqX;
        target = std::min(std::max(1.0, std::round(target)), 4.0 * kMaxPixelsPerEm);
        r.xScale = r.ppemX * target / r.aveCharWidth;
        r.aveCharWidth = static_cast<int>(target);
    }
    r.maxCharWidth = RoundToLong(face.maxAdvance * r.xScale / face.unitsPerEm);
    return r;
}

}  // namespace

bool RealizeFont(const DeviceContext &dc, RealizedFont *out) {
    auto *font = static_cast<FontObject *>(dc.state.font.object.get());
    if (!font) return false;
    if (!font->match) font->match = MatchFont(font->logFont, font->stock);
    const FontMatch *match = font->match;
    if (!match || !match->face) return false;

    // The last realisation's own inputs, as the context holds them: a line
    // of text asks for its font's metrics, then draws it, on a state that
    // has not changed between.
    struct Last {
        bool used = false;
        const FontMatch *match;
        LONG height, width;
        bool deviceSized;
        int graphicsMode, logPixelsX, logPixelsY;
        PageMapping mapping;
        XFORM world;
        RealizedFont font;
    };
    static Last last;
    const DcState &st = dc.state;
    const LOGFONTA &lf = font->logFont;
    if (last.used && last.match == match && last.height == lf.lfHeight && last.width == lf.lfWidth &&
        last.deviceSized == font->deviceSized && last.graphicsMode == st.graphicsMode &&
        last.logPixelsX == dc.info.logPixelsX && last.logPixelsY == dc.info.logPixelsY &&
        std::memcmp(&last.mapping, &st.mapping, sizeof last.mapping) == 0 &&
        std::memcmp(&last.world, &st.world, sizeof last.world) == 0) {
        *out = last.font;
        return true;
    }

    FontScaleRequest request;
    request.graphicsMode = dc.state.graphicsMode;
    request.mapMode = dc.state.mapping.mapMode;
    request.worldToDevice = WorldToDevice(dc);
    request.logPixelsX = dc.info.logPixelsX;
    request.logPixelsY = dc.info.logPixelsY;
    request.deviceSized = font->deviceSized;
    const Affine &m = request.worldToDevice;
    RealizeKey key{match,
                   font->logFont.lfHeight,
                   font->logFont.lfWidth,
                   font->deviceSized,
                   request.graphicsMode,
                   request.mapMode,
                   request.logPixelsX,
                   request.logPixelsY,
                   m.m11,
                   m.m12,
                   m.m21,
                   m.m22};
    // A page realises a few dozen fonts, each several times over (its
    // metrics, its extent, its text): each kept where its key falls, a later
    // one taking the place.
    struct Kept {
        bool used = false;
        RealizeKey key;
        RealizedFont font;
    };
    static Kept kept[256];
    Kept &slot = kept[Hash(key) % 256];
    if (!slot.used || !(slot.key == key)) {
        slot.font = Realize(key, request);
        slot.key = key;
        slot.used = true;
    }
    *out = slot.font;
    last = Last{true,
                match,
                lf.lfHeight,
                lf.lfWidth,
                font->deviceSized,
                st.graphicsMode,
                dc.info.logPixelsX,
                dc.info.logPixelsY,
                st.mapping,
                st.world,
                slot.font};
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
