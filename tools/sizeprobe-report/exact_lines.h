// The exact column: for every line of a program's page, what it asks for
// and what the documented rounding rules make of it, computed from
// CreateDeciPointFont's arithmetic, the page's plan and the face's own
// tables, without the platform.
#pragma once

#include <string>
#include <vector>

#include "face_tables.h"
#include "hinted_advances.h"
#include "program_plans.h"

// The device a page is drawn on.
struct ExactDevice {
    int width = 800, height = 600;  // pixels
    int dpi = 96;                   // logical pixels per inch, both axes
    int mmX = 0, mmY = 0;           // physical size, whole millimetres
};

struct ExactLine {
    int program = 0, line = 0;
    std::string text;          // as the page words it with the exact figures
    long decipoints = 0;       // the height asked, tenths of a point
    long widthDecipoints = 0;  // the width asked (the width page), else 0
    int scale = 1;             // the world scale (the transform page), else 1
    // Ideal, unrounded: the em in device pixels and in the page's units.
    double idealEm = 0, idealHeight = 0;
    double idealAveWidth = 0, idealAdvance = 0;  // device pixels
    // Rounded, as the rules give them.
    long lfHeight = 0, lfWidth = 0;
    int ppem = 0, ascent = 0, descent = 0, internalLeading = 0, aveWidth = 0;  // device pixels
    double xScale = 0;  // the horizontal pixels per em the glyphs are sized by
    // The value the em is rounded from: |lfHeight| logical units at
    // unitPixels / unitUnits device pixels a unit.
    double ruleEm = 0;
    long unitPixels = 1, unitUnits = 1;
    long height = 0;   // tmHeight - tmInternalLeading, the page's units: what the line states
    long y = 0;        // where the page puts the line, the page's units
    long advance = 0;  // the text's advance, device pixels: the sum of its hinted glyph advances
    // Of a stretched line: each glyph's hinted advance at the em, scaled to
    // the width and rounded up (another rasteriser's way, for telling causes
    // apart); the advance itself on other lines.
    long advanceScaledUp = 0;
    // Where the face's gasp table turns greyscale off at the em: the
    // advance hinted for monochrome (the advance itself elsewhere).
    bool grey = true;
    long advanceMono = 0;
};

// Every line of the program's page on the device, its advances from
// `hinted` (the unhinted sum rounded when it is not valid).
std::vector<ExactLine> ExactPageLines(const ProgramPlan &program, const ExactDevice &device,
                                      const FaceTables &face, const HintedAdvances &hinted);

// The units a millimetre of a metric mapping mode (MM_LOMETRIC ...
// MM_TWIPS); 0 for any other mode.
double UnitsPerMillimetre(int mapMode);
