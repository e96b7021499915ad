// The drawing trace inside the layer: the sinks of its own parts (the print
// log) beside the tool's hook, and the calls that feed them. The event and
// the tool's hook are public, in <win32/headless.h>.
#pragma once
#include <win32/headless.h>

namespace win32 {

// Sinks of the layer's own parts (the print log), beside the tool's trace:
// each receives every event from when it is added until it is removed.
void AddDrawTraceSink(DrawTraceHook hook, void *data);
void RemoveDrawTraceSink(DrawTraceHook hook, void *data);

// For the drawing calls: whether anyone listens, and the event to everyone.
bool TraceEnabled();
void EmitDrawEvent(HDC dc, const DrawEvent &event);

}  // namespace win32
