// Draws a program's page into a memory context and keeps what it drew, as
// the layer's trace reports it.
#pragma once
#include <windows.h>

#include <vector>

#include "memory_dc.h"
#include "program_table.h"
#include "trace.h"

inline void KeepEvent(HDC, const win32::DrawEvent &e, void *data) {
    static_cast<std::vector<win32::DrawEvent> *>(data)->push_back(e);
}

struct DrawnPage {
    std::vector<win32::DrawEvent> texts, lines;
    std::vector<win32::DrawEvent> all;  // in the order drawn
};

// The page of `program` on `memory`; `after`, when given, sees the context
// as the page left it.
template <typename After>
DrawnPage DrawPage(int program, MemoryDc &memory, After after) {
    std::vector<win32::DrawEvent> events;
    win32::SetDrawTraceHook(KeepEvent, &events);
    int saved = SaveDC(memory.dc);
    PaintProgramPage(FindProgram(program), NULL, memory.dc, memory.width, memory.height);
    after(memory.dc);
    RestoreDC(memory.dc, saved);
    win32::SetDrawTraceHook(nullptr, nullptr);
    DrawnPage page;
    page.all = events;
    for (const auto &e : events) (e.kind == win32::DrawEvent::Text ? page.texts : page.lines).push_back(e);
    return page;
}

inline DrawnPage DrawPage(int program, MemoryDc &memory) {
    return DrawPage(program, memory, [](HDC) {});
}
