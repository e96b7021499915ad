// A record of every TextOutA and LineTo, for tools and tests that check what
// was drawn where without reading pixels.
#pragma once
#include <windows.h>

#include <string>

namespace win32 {

struct DrawEvent {
    enum Kind { Text, Line } kind = Text;
    POINT from{0, 0}, to{0, 0};              // logical points passed (text: its reference point)
    POINT deviceFrom{0, 0}, deviceTo{0, 0};  // the same in device pixels
    std::string text;                        // text only
    std::string face;                        // realised family and style, text only
    int ppem = 0;                            // realised pixels per em on the device, text only
};

using DrawTraceHook = void (*)(HDC dc, const DrawEvent &event, void *data);

// One hook for the process; null switches tracing off.
void SetDrawTraceHook(DrawTraceHook hook, void *data);

}  // namespace win32
