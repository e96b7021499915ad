#include "exact_lines.h"

#include <cmath>
#include <cstdio>

#include "decipoint.h"

namespace {

// Nearest, halves away from zero: the platform's rounding of mapped values
// and of scaled metrics.
long Nearest(double v) { return std::lround(v); }

// A line's font as the rules realise it: `lfHeight` logical units at `sy`
// device pixels per unit, stretched to `lfWidth` (0: natural).
void Realise(ExactLine *l, const FaceTables &face, double sy) {
    l->ppem = static_cast<int>(std::max(1L, Nearest(std::fabs(double(l->lfHeight)) * sy)));
    double perUnit = double(l->ppem) / face.unitsPerEm;
    l->ascent = static_cast<int>(Nearest(face.winAscent * perUnit));
    l->descent = static_cast<int>(Nearest(face.winDescent * perUnit));
    l->internalLeading = l->ascent + l->descent - l->ppem;
    int natural = static_cast<int>(Nearest(face.avgCharWidth * perUnit));
    l->aveWidth = l->lfWidth ? static_cast<int>(Nearest(std::fabs(double(l->lfWidth)) * sy)) : natural;
    // Each metric is converted to the page's units on its own.
    auto toPage = [&](double device) { return Nearest(device / sy); };
    l->height = toPage(l->ascent + l->descent) - toPage(l->internalLeading);
}

// The advance of the line's text: whole-pixel glyph advances at the em's
// horizontal size; the ideal is the unrounded sum.
void Advance(ExactLine *l, const FaceTables &face, int naturalAve) {
    double xScale = l->ppem;
    if (l->lfWidth && naturalAve > 0) xScale = l->ppem * double(l->aveWidth) / naturalAve;
    double ideal = 0;
    long whole = 0;
    for (unsigned char c : l->text) {
        double a = face.advances[c] * xScale / face.unitsPerEm;
        ideal += a;
        whole += Nearest(a);
    }
    l->advance = whole;
    l->idealAdvance = ideal;
}

std::string Format(const char *format, long a, long b, long c) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, static_cast<int>(a), static_cast<int>(b),
                  static_cast<int>(c));
    return buffer;
}

// The units per millimetre of MM_TWIPS as a fraction: 1440 / 25.4.
const double kTwipsPerMm = 14400.0 / 254.0;

}  // namespace

std::vector<ExactLine> ExactPageLines(int program, const ExactDevice &d, const FaceTables &face) {
    std::vector<ExactLine> lines;
    const FontResolution logical = LogicalFontResolution(d.dpi, d.dpi);
    if (program >= 1 && program <= 3) {
        // The sweep: 12.0 to 14.0 points; program 1 in device units, 2 and 3
        // in twips (window: whole millimetres times twips per millimetre,
        // rounded; viewport: the pixels, y upward), 3 by the physical resolution.
        bool twips = program != 1;
        FontResolution res = program == 3 ? PhysicalFontResolution(d.width, d.mmX, d.height, d.mmY) : logical;
        double windowY = twips ? double(Nearest(d.mmY * kTwipsPerMm)) : 1, viewportY = twips ? d.height : 1;
        double sy = viewportY / windowY;  // device pixels per unit
        const char *format =
            twips ? "This %d.%d point font is %d twips high" : "This %d.%d point font is %d pixels high";
        long y = 0;
        for (long size = 120; size <= 140; ++size) {
            ExactLine l;
            l.program = program;
            l.line = static_cast<int>(size - 120);
            l.decipoints = size;
            POINT tenths = DeviceSizePoint(0, size, res);
            long logicalTenths = Nearest(tenths.y / sy);  // DPtoLP, nearest
            l.lfHeight = FontHeightFromLogical(logicalTenths);
            l.idealEm = size / 10.0 * res.y / 72.0;
            l.idealHeight = l.idealEm / sy;
            Realise(&l, face, sy);
            l.text = Format(format, size / 10, size % 10, l.height);
            Advance(&l, face, 0);
            l.y = y;
            y += l.height;
            lines.push_back(l);
        }
    } else if (program == 4) {
        // The grid: 36 points in units of a tenth of a point (720 a logical
        // inch), ten baselines spaced by the em from the bottom edge.
        double sy = d.dpi / 720.0;
        ExactLine font;
        POINT tenths = DeviceSizePoint(0, 360, logical);
        font.lfHeight = FontHeightFromLogical(Nearest(tenths.y / sy));
        Realise(&font, face, sy);
        for (int i = 0; i < 10; ++i) {
            ExactLine l = font;
            l.program = 4;
            l.line = i;
            l.decipoints = 360;
            l.idealEm = 36.0 * d.dpi / 72.0;
            l.idealHeight = 360;
            l.text = Format("Line %d", i, 0, 0);
            Advance(&l, face, 0);
            l.y = l.height * i;
            lines.push_back(l);
        }
    } else if (program == 5) {
        // The widths: 18 points, widths 0 (natural), 18, 9 and 36 points,
        // each width asked as the natural average scaled by width / height.
        const long widths[] = {0, 180, 90, 360};
        long y = 0;
        for (int i = 0; i < 4; ++i) {
            ExactLine l;
            l.program = 5;
            l.line = i;
            l.decipoints = 180;
            l.widthDecipoints = widths[i];
            POINT tenths = DeviceSizePoint(widths[i], 180, logical);
            l.lfHeight = FontHeightFromLogical(tenths.y);
            Realise(&l, face, 1);
            int natural = l.aveWidth;
            l.idealEm = 18.0 * d.dpi / 72.0;
            double idealNatural = face.avgCharWidth * l.idealEm / face.unitsPerEm;
            l.idealAveWidth = idealNatural * (widths[i] ? widths[i] / 180.0 : 1.0);
            if (widths[i]) {
                l.lfWidth = FontWidthFromLogical(tenths.x, tenths.y, natural);
                Realise(&l, face, 1);
            }
            l.idealHeight = l.idealEm;
            l.text = Format("Font Height: 18.0, Width: %d.%d", widths[i] / 10, widths[i] % 10, 0);
            Advance(&l, face, natural);
            l.y = y;
            y += l.height;
            lines.push_back(l);
        }
    } else if (program == 6) {
        // The world scales 1 to 6: 12 points sized with the transform set
        // aside, realised under it; each line half its height below the last.
        long y = 0;
        for (int k = 1; k <= 6; ++k) {
            ExactLine l;
            l.program = 6;
            l.line = k - 1;
            l.decipoints = 120;
            l.scale = k;
            POINT tenths = DeviceSizePoint(0, 120, logical);
            l.lfHeight = FontHeightFromLogical(tenths.y);
            l.idealHeight = 12.0 * d.dpi / 72.0;
            l.idealEm = l.idealHeight * k;
            Realise(&l, face, k);
            l.text = Format("%d pts x %d, %d units high", 12, k, l.height);
            Advance(&l, face, 0);
            l.y = y;
            y += l.height / 2;
            lines.push_back(l);
        }
    }
    return lines;
}
