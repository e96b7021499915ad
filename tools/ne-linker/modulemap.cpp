// The module as text, a line a fact, each in the words and number forms
// winedump prints it with, so that a test can turn winedump's report of
// the file into the same lines.
#include "modulemap.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace ne {

namespace {

std::string Format(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char *fmt, ...) {
    char buffer[600];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    return buffer;
}

const char *TypeName(uint16_t type) {
    switch (type) {
    case 3: return "ICON";
    case 5: return "DIALOG";
    case 6: return "STRING";
    case 14: return "ICON_GROUP";
    default: return "?";
    }
}

}  // namespace

std::string ModuleMap(const Module &m) {
    std::string out;
    out += Format("flags %04x\n", HeaderFlags(m));
    out += Format("autodata %u\n", m.dataSegment);
    out += Format("heap %u\n", m.heap);
    out += Format("stack %u\n", m.stack);
    out += Format("stackpointer %u:0000\n", m.library ? 0 : m.dataSegment);
    out += Format("entrypoint %u:%04x\n", m.entrySegment, m.entryOffset);
    out += Format("segments %zu\n", m.segments.size());
    out += Format("modrefs %zu\n", m.imports.size());
    out += "exetype 2\n";
    out += "version 3.10\n";
    out += Format("resident 0 %s\n", m.name.c_str());
    for (const Entry &e : m.entries) out += Format("resident %u %s\n", e.ordinal, e.name.c_str());
    out += Format("nonresident 0 %s\n", m.description.c_str());
    // Resources a type at a time, in the order of the file's table.
    std::vector<const Resource *> resources;
    for (const Resource &r : m.resources) resources.push_back(&r);
    std::stable_sort(resources.begin(), resources.end(),
                     [](const Resource *a, const Resource *b) { return a->type < b->type; });
    for (const Resource *r : resources) {
        size_t length = (r->data.size() + 15) & ~size_t(15);
        std::string name = r->named ? r->name : std::to_string(r->id);
        out += Format("resource %s %s flags %04x length %04zx\n", name.c_str(), TypeName(r->type), r->flags,
                      length);
        std::string hex;
        for (size_t i = 0; i < length; ++i) hex += Format("%02x", i < r->data.size() ? r->data[i] : 0);
        out += "resourcedata " + hex + "\n";
    }
    for (const Entry &e : m.entries)
        out += Format("export %u FIXED %u:%04x %s\n", e.ordinal, e.segment, e.offset, e.name.c_str());
    for (size_t i = 0; i < m.segments.size(); ++i) {
        const Segment &s = m.segments[i];
        unsigned flags = (s.data ? 0x0001 : 0) | 0x0040 | (s.fixups.empty() ? 0 : 0x0100);
        out += Format("segment %zu length %08zx flags %08x alloc %08x\n", i + 1, s.bytes.size(), flags,
                      s.allocation);
        for (const Fixup &f : s.fixups) {
            if (f.import)
                out += Format("relocation %zu ptr32 = %s.%u\n", i + 1, m.imports[f.module - 1].c_str(),
                              f.ordinal);
            else
                out += Format("relocation %zu sel = %u:0000\n", i + 1, f.segment);
        }
    }
    return out;
}

}  // namespace ne
