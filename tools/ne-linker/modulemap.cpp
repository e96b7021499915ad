// The module as text, a line a fact.
#include "modulemap.h"

#include <cstdarg>
#include <cstdio>

namespace ne {

namespace {

std::string Format(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char *fmt, ...) {
    char buffer[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    return buffer;
}

}  // namespace

std::string ModuleMap(const Module &m) {
    std::string out;
    out += Format("flags %04x\n", HeaderFlags(m));
    out += Format("autodata %u\n", m.dataSegment);
    out += Format("heap %u\n", m.heap);
    out += Format("stack %u\n", m.stack);
    out += Format("entrypoint %u:%04x\n", m.entrySegment, m.entryOffset);
    out += Format("stackpointer %u:0000\n", m.library ? 0 : m.dataSegment);
    out += Format("segments %zu\n", m.segments.size());
    out += Format("modrefs %zu\n", m.imports.size());
    out += Format("resident 0 %s\n", m.name.c_str());
    for (const Entry &e : m.entries) out += Format("resident %u %s\n", e.ordinal, e.name.c_str());
    out += Format("nonresident 0 %s\n", m.description.c_str());
    for (const Entry &e : m.entries)
        out += Format("export %u %u:%04x %s\n", e.ordinal, e.segment, e.offset, e.name.c_str());
    for (size_t i = 0; i < m.segments.size(); ++i) {
        const Segment &s = m.segments[i];
        out += Format("segment %zu length %zu alloc %u %s\n", i + 1, s.bytes.size(), s.allocation,
                      s.data ? "data" : "code");
        for (const Fixup &f : s.fixups) {
            if (f.import)
                out += Format("relocation %zu %04x farptr %s.%u\n", i + 1, f.offset,
                              m.imports[f.module - 1].c_str(), f.ordinal);
            else
                out += Format("relocation %zu %04x selector segment %u\n", i + 1, f.offset, f.segment);
        }
    }
    for (const Resource &r : m.resources) {
        if (r.named)
            out += Format("resource %u %s %zu\n", r.type, r.name.c_str(), r.data.size());
        else
            out += Format("resource %u %u %zu\n", r.type, r.id, r.data.size());
    }
    return out;
}

}  // namespace ne
