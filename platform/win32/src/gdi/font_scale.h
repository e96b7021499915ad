// What scales a font's glyphs in each graphics mode: a rule on the context's
// transform and the device's resolutions alone, so that both modes can be
// checked as a table.
#pragma once
#include <windows.h>

#include "transform.h"

namespace win32 {

struct FontScaleRequest {
    int graphicsMode = GM_COMPATIBLE;
    int mapMode = MM_TEXT;
    Affine worldToDevice;  // world (logical) -> device pixels
    int logPixelsX = 96, logPixelsY = 96;
    bool deviceSized = false;  // a stock font: its pixels at 96 dpi, whatever the mapping
};

struct FontScale {
    // Device pixels a logical unit of the request spans: `height` for
    // lfHeight, `width` for lfWidth.
    double height = 1, width = 1;
    // The natural em's horizontal size over its vertical one, in device
    // pixels.
    double across = 1;
    // Device pixels per logical unit on each axis, for the answers given in
    // logical units.
    double logicalX = 1, logicalY = 1;
};

// GM_COMPATIBLE: the mapping scales the em's height only, from the y axis;
// the glyphs keep their natural width for that em on the device, which is
// the em times LOGPIXELSX / LOGPIXELSY, whatever the x axis and the signs
// say. GM_ADVANCED: the whole transform applies, world and page, and in
// MM_TEXT (where a logical unit is a device pixel) the device's aspect.
FontScale ScaleOfFont(const FontScaleRequest &request);

}  // namespace win32
