// What a tool may do with the layer beyond the Win32 calls: make a context
// for a display that exists only in memory, read a context's device facts,
// and follow what is drawn. Linux only; not part of <windows.h>.
#pragma once
#include <windows.h>

#include <string>

namespace win32 {

enum class DeviceKind { Display, Memory, Printer };

// A device's facts, as GetDeviceCaps reports them.
struct DeviceInfo {
    DeviceKind kind;
    int width, height;           // HORZRES, VERTRES: pixels or dots
    int logPixelsX, logPixelsY;  // LOGPIXELSX, LOGPIXELSY
    int sizeMmX, sizeMmY;        // HORZSIZE, VERTSIZE
};

// A context for a display of `width` x `height` pixels at `dpiX` x `dpiY`
// pixels per inch and `mmX` x `mmY` whole millimetres, in its default state.
// It draws nowhere itself: CreateCompatibleDC on it gives memory contexts for
// that device, which draw into the bitmaps selected into them. Null when a
// side, a resolution or a size is not positive. Deleted by DeleteDC.
HDC CreateHeadlessDC(int width, int height, int dpiX, int dpiY, int mmX, int mmY);

// The facts of the device a context was made for (a memory context: those
// of the context it was made compatible with, of kind Memory); null for a
// handle that is not a live context.
const DeviceInfo *GetDeviceInfo(HDC dc);

// One TextOutA or LineTo as drawn.
struct DrawEvent {
    enum Kind { Text, Line } kind = Text;
    POINT from{0, 0}, to{0, 0};              // logical points passed (text: its reference point)
    POINT deviceFrom{0, 0}, deviceTo{0, 0};  // the same in device pixels
    std::string text;                        // text only
    std::string face;                        // realised family and style, text only
    std::string faceFile;                    // the font file that serves it, text only
    int ppem = 0;                            // realised vertical pixels per em on the device, text only
    // The natural font's horizontal pixels per em (text only): ppem where a
    // logical unit spans as many device pixels across as down.
    double ppemX = 0;
    // The em's horizontal size as drawn, the asked width applied (text only).
    double emAcross = 0;
    int advance = 0;  // the text's advance in device pixels, text only
    // The realised font's metrics in device pixels (text only), and where its
    // glyphs stand: the left edge of the run and the baseline.
    int ascent = 0, descent = 0, internalLeading = 0, aveCharWidth = 0;
    POINT origin{0, 0};
    // The baseline's angle on the device, degrees counter-clockwise; 0 for
    // upright text (text only).
    double degrees = 0;
};

using DrawTraceHook = void (*)(HDC dc, const DrawEvent &event, void *data);

// The trace of the tool or test that drives the layer: one at a time, null
// switches it off. It sees every text and line drawn on any context.
void SetDrawTraceHook(DrawTraceHook hook, void *data);

}  // namespace win32
