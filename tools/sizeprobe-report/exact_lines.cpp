#include "exact_lines.h"

#include <cmath>
#include <cstdio>

#include "decipoint.h"

namespace {

// Nearest, halves away from zero: the platform's rounding of mapped values
// and of scaled metrics.
long Nearest(double v) { return std::lround(v); }

// A line's font as the rules realise it: `lfHeight` logical units at
// `pixels` / `units` device pixels per unit, stretched to `lfWidth` (0:
// natural).
void Realise(ExactLine *l, const FaceTables &face, long pixels, long units) {
    double sy = double(pixels) / double(units);
    l->unitPixels = pixels;
    l->unitUnits = units;
    l->ruleEm = std::fabs(double(l->lfHeight)) * sy;
    l->ppem = static_cast<int>(std::max(1L, Nearest(l->ruleEm)));
    double perUnit = double(l->ppem) / face.unitsPerEm;
    l->ascent = static_cast<int>(Nearest(face.winAscent * perUnit));
    l->descent = static_cast<int>(Nearest(face.winDescent * perUnit));
    l->internalLeading = l->ascent + l->descent - l->ppem;
    int natural = static_cast<int>(Nearest(face.avgCharWidth * perUnit));
    l->aveWidth = natural;
    l->xScale = l->ppem;
    if (l->lfWidth && natural > 0) {
        // Stretched by the asked width over the natural average, both in
        // whole device pixels.
        l->aveWidth = static_cast<int>(std::max(1L, Nearest(std::fabs(double(l->lfWidth)) * sy)));
        l->xScale = l->ppem * double(l->aveWidth) / natural;
    }
    // Each metric is converted to the page's units on its own.
    auto toPage = [&](double device) { return Nearest(device / sy); };
    l->height = toPage(l->ascent + l->descent) - toPage(l->internalLeading);
}

// The advance of the line's text: the hinted glyph advances at the font's
// two pixel sizes; the ideal is the unhinted, unrounded sum.
void Advance(ExactLine *l, const FaceTables &face, const HintedAdvances &hinted) {
    double ideal = 0;
    long whole = 0;
    for (unsigned char c : l->text) {
        double a = face.advances[c] * l->xScale / face.unitsPerEm;
        ideal += a;
        whole += Nearest(a);
    }
    l->idealAdvance = ideal;
    l->advance = hinted.Valid() ? Nearest(hinted.Advance(l->text, l->ppem, l->xScale)) : whole;
    l->advanceScaledUp = l->advance;
    l->grey = hinted.Grey(l->ppem);
    l->advanceMono = l->advance;
    if (!l->grey) l->advanceMono = hinted.MonoAdvance(l->text, l->ppem, l->xScale);
    if (hinted.Valid() && l->xScale != l->ppem) {
        long up = 0;
        for (char c : l->text)
            up += static_cast<long>(
                std::ceil(hinted.Advance(std::string(1, c), l->ppem, l->ppem) * l->xScale / l->ppem - 1e-9));
        l->advanceScaledUp = up;
    }
}

std::string Format(const char *format, long a, long b, long c, long d = 0) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, static_cast<int>(a), static_cast<int>(b),
                  static_cast<int>(c), static_cast<int>(d));
    return buffer;
}

void SweepLines(const ProgramPlan &program, const ExactDevice &d, const FaceTables &face,
                const HintedAdvances &hinted, std::vector<ExactLine> *lines) {
    // The context's own units, or a metric mode whose window is the
    // device's whole millimetres times its units per millimetre, rounded,
    // and whose viewport is the pixels, y upward.
    const SweepPageSettings &s = *program.sweep;
    FontResolution res = s.useLogicalResolution ? LogicalFontResolution(d.dpi, d.dpi)
                                                : PhysicalFontResolution(d.width, d.mmX, d.height, d.mmY);
    double perMm = UnitsPerMillimetre(s.mapMode);
    long windowY = perMm ? Nearest(d.mmY * perMm) : 1, viewportY = perMm ? d.height : 1;
    double sy = double(viewportY) / double(windowY);  // device pixels per unit
    long y = 0;
    for (long size = SweepPage_Plan.firstSize; size <= SweepPage_Plan.lastSize; ++size) {
        ExactLine l;
        l.line = static_cast<int>(size - SweepPage_Plan.firstSize);
        l.decipoints = size;
        POINT tenths = DeviceSizePoint(0, size, res);
        long logicalTenths = Nearest(tenths.y / sy);  // DPtoLP, nearest
        l.lfHeight = FontHeightFromLogical(logicalTenths);
        l.idealEm = size / 10.0 * res.y / 72.0;
        l.idealHeight = l.idealEm / sy;
        Realise(&l, face, viewportY, windowY);
        l.text = Format(s.lineFormat, size / 10, size % 10, l.height);
        Advance(&l, face, hinted);
        l.y = y;
        y += l.height;
        lines->push_back(l);
    }
}

void GridLines(const ExactDevice &d, const FaceTables &face, const HintedAdvances &hinted,
               std::vector<ExactLine> *lines) {
    // One font for every line, baselines spaced by its stated height from
    // the bottom edge, in 1/unitsPerInch of a logical inch.
    const GridPagePlan &plan = GridPage_Plan;
    double sy = double(d.dpi) / plan.unitsPerInch;
    ExactLine font;
    POINT tenths = DeviceSizePoint(0, plan.size, LogicalFontResolution(d.dpi, d.dpi));
    font.lfHeight = FontHeightFromLogical(Nearest(tenths.y / sy));
    Realise(&font, face, d.dpi, plan.unitsPerInch);
    for (int i = 0; i < plan.lineCount; ++i) {
        ExactLine l = font;
        l.line = i;
        l.decipoints = plan.size;
        l.idealEm = plan.size / 10.0 * d.dpi / 72.0;
        l.idealHeight = plan.size / 720.0 * plan.unitsPerInch;
        l.text = Format(plan.lineFormat, i, 0, 0);
        Advance(&l, face, hinted);
        l.y = l.height * i;
        lines->push_back(l);
    }
}

void WidthLines(const ExactDevice &d, const FaceTables &face, const HintedAdvances &hinted,
                std::vector<ExactLine> *lines) {
    // Each width asked as the natural average scaled by width / height.
    const WidthPagePlan &plan = WidthPage_Plan;
    const FontResolution logical = LogicalFontResolution(d.dpi, d.dpi);
    long y = 0;
    for (int i = 0; i < plan.widthCount; ++i) {
        long width = plan.widths[i];
        ExactLine l;
        l.line = i;
        l.decipoints = plan.height;
        l.widthDecipoints = width;
        POINT tenths = DeviceSizePoint(width, plan.height, logical);
        l.lfHeight = FontHeightFromLogical(tenths.y);
        Realise(&l, face, 1, 1);
        int natural = l.aveWidth;
        l.idealEm = plan.height / 10.0 * d.dpi / 72.0;
        double idealNatural = face.avgCharWidth * l.idealEm / face.unitsPerEm;
        l.idealAveWidth = idealNatural * (width ? double(width) / plan.height : 1.0);
        if (width) {
            l.lfWidth = FontWidthFromLogical(tenths.x, tenths.y, natural);
            Realise(&l, face, 1, 1);
        }
        l.idealHeight = l.idealEm;
        l.text = Format(plan.lineFormat, plan.height / 10, plan.height % 10, width / 10, width % 10);
        Advance(&l, face, hinted);
        l.y = y;
        y += l.height;
        lines->push_back(l);
    }
}

void WorldScaleLines(const ExactDevice &d, const FaceTables &face, const HintedAdvances &hinted,
                     std::vector<ExactLine> *lines) {
    // Sized with the transform set aside, realised under it; each line
    // half its stated height below the last.
    const WorldScalePagePlan &plan = WorldScalePage_Plan;
    long y = 0;
    for (int k = plan.firstScale; k <= plan.lastScale; ++k) {
        ExactLine l;
        l.line = k - plan.firstScale;
        l.decipoints = plan.size;
        l.scale = k;
        POINT tenths = DeviceSizePoint(0, plan.size, LogicalFontResolution(d.dpi, d.dpi));
        l.lfHeight = FontHeightFromLogical(tenths.y);
        l.idealHeight = plan.size / 10.0 * d.dpi / 72.0;
        l.idealEm = l.idealHeight * k;
        Realise(&l, face, k, 1);
        l.text = Format(plan.lineFormat, plan.size / 10, k, l.height);
        Advance(&l, face, hinted);
        l.y = y;
        y += l.height / 2;
        lines->push_back(l);
    }
}

}  // namespace

double UnitsPerMillimetre(int mapMode) {
    switch (mapMode) {
    case MM_LOMETRIC: return 10;
    case MM_HIMETRIC: return 100;
    case MM_LOENGLISH: return 1000.0 / 254.0;
    case MM_HIENGLISH: return 10000.0 / 254.0;
    case MM_TWIPS: return 14400.0 / 254.0;
    default: return 0;
    }
}

std::vector<ExactLine> ExactPageLines(const ProgramPlan &program, const ExactDevice &d,
                                      const FaceTables &face, const HintedAdvances &hinted) {
    std::vector<ExactLine> lines;
    switch (program.page) {
    case SweepPageKind:
        if (program.sweep) SweepLines(program, d, face, hinted, &lines);
        break;
    case GridPageKind: GridLines(d, face, hinted, &lines); break;
    case WidthPageKind: WidthLines(d, face, hinted, &lines); break;
    case WorldScalePageKind: WorldScaleLines(d, face, hinted, &lines); break;
    }
    for (ExactLine &l : lines) l.program = program.number;
    return lines;
}
