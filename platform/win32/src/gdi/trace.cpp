#include "trace.h"

#include <algorithm>
#include <vector>

namespace win32 {

namespace {

struct Sink {
    DrawTraceHook hook;
    void *data;
    bool operator==(const Sink &other) const { return hook == other.hook && data == other.data; }
};

Sink installed{nullptr, nullptr};  // SetDrawTraceHook's
std::vector<Sink> sinks;           // the layer's own, in the order added

}  // namespace

void SetDrawTraceHook(DrawTraceHook hook, void *data) { installed = Sink{hook, hook ? data : nullptr}; }

void AddDrawTraceSink(DrawTraceHook hook, void *data) {
    if (hook) sinks.push_back(Sink{hook, data});
}

void RemoveDrawTraceSink(DrawTraceHook hook, void *data) {
    auto it = std::find(sinks.begin(), sinks.end(), Sink{hook, data});
    if (it != sinks.end()) sinks.erase(it);
}

bool TraceEnabled() { return installed.hook != nullptr || !sinks.empty(); }

void EmitDrawEvent(HDC dc, const DrawEvent &event) {
    if (installed.hook) installed.hook(dc, event, installed.data);
    // A copy: a sink may remove itself or another while it runs.
    std::vector<Sink> now = sinks;
    for (const Sink &s : now) s.hook(dc, event, s.data);
}

}  // namespace win32
