#include "page_plans.h"

const SweepPagePlan SweepPage_Plan = {120, 140};

const GridPagePlan GridPage_Plan = {360, 720, 10, "Line %d", 10, 360, 1440, "baseline grid", "1/720 in"};

namespace {
// The order is the page's.
const LONG kWidths[] = {0, 180, 90, 360};
}  // namespace

const WidthPagePlan WidthPage_Plan = {
    180,           kWidths, sizeof kWidths / sizeof kWidths[0], "Font Height: %d.%d, Width: %d.%d",
    "font widths", "px"};

const WorldScalePagePlan WorldScalePage_Plan = {
    120, 1, 6, "%d pts x %d, %d units high", "world transform scales", "units"};

/* The sweep in the context's own units (pixels on the screen, dots on
   paper), fonts sized by the logical resolution. */
const SweepPageSettings DeviceUnitsSweep = {0, TRUE, "This %d.%d point font is %d pixels high",
                                            "sweep, device units", "px"};
/* The sweep in twips from the bottom edge, fonts sized by the logical resolution. */
const SweepPageSettings LogicalTwipsSweep = {MM_TWIPS, TRUE, "This %d.%d point font is %d twips high",
                                             "sweep, twips (logical resolution)", "twips"};
/* The same, fonts sized by the device's physical resolution. */
const SweepPageSettings PhysicalTwipsSweep = {MM_TWIPS, FALSE, "This %d.%d point font is %d twips high",
                                              "sweep, twips (physical resolution)", "twips"};
