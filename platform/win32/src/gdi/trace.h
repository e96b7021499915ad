// A record of every TextOutA and LineTo, for tools and tests that check what
// was drawn where without reading pixels, and for the print log.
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
    int advance = 0;                         // the text's advance in device pixels, text only
    // The realised font's metrics in device pixels (text only), and where its
    // glyphs stand: the left edge of the run and the baseline.
    int ascent = 0, descent = 0, internalLeading = 0, aveCharWidth = 0;
    POINT origin{0, 0};
};

using DrawTraceHook = void (*)(HDC dc, const DrawEvent &event, void *data);

// The trace of the tool or test that drives the layer: one at a time, null
// switches it off. It keeps receiving events whatever sinks come and go.
void SetDrawTraceHook(DrawTraceHook hook, void *data);

// Sinks of the layer's own parts (the print log), beside that trace: each
// receives every event from when it is added until it is removed.
void AddDrawTraceSink(DrawTraceHook hook, void *data);
void RemoveDrawTraceSink(DrawTraceHook hook, void *data);

// For the drawing calls: whether anyone listens, and the event to everyone.
bool TraceEnabled();
void EmitDrawEvent(HDC dc, const DrawEvent &event);

}  // namespace win32
