// Converting a .res to NE resources. Texts go from UTF-16 to Windows-1252
// ('?' where the code page has no character); a dialog keeps every field
// the 16-bit template has and loses only what Win32 added (extended
// styles), which is refused when it is not empty.
#include "resources.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "core/cp1252.h"
#include "core/resfile.h"
#include "error.h"

namespace ne {

namespace {

constexpr uint16_t kIcon = 3, kDialog = 5, kString = 6, kGroupIcon = 14, kVersion = 16;
constexpr uint32_t kSetFont = 0x40;
// Moveable, pure and discardable: what resource compilers give by default.
constexpr uint16_t kResourceFlags = 0x1030;

struct Reader {
    const uint8_t *data;
    size_t size;
    const std::string &what;
    size_t pos = 0;

    uint16_t U16() {
        if (size - pos < 2 || pos > size) throw LinkError(what + " is cut short");
        uint16_t v = static_cast<uint16_t>(data[pos] | data[pos + 1] << 8);
        pos += 2;
        return v;
    }
    uint32_t U32() {
        uint32_t lo = U16();
        return lo | static_cast<uint32_t>(U16()) << 16;
    }
    void Align4() { pos = (pos + 3) & ~size_t(3); }
    std::string Text() {
        std::string s;
        for (uint16_t c = U16(); c != 0; c = U16())
            s.push_back(static_cast<char>(core::cp1252::FromUnicode(c)));
        return s;
    }
};

struct Writer {
    std::vector<uint8_t> b;
    void U8(unsigned v) { b.push_back(static_cast<uint8_t>(v)); }
    void U16(unsigned v) {
        U8(v & 0xFF);
        U8(v >> 8);
    }
    void U32(uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void Text(const std::string &s) {
        b.insert(b.end(), s.begin(), s.end());
        U8(0);
    }
};

// A name or an ordinal of a template (menu, class, text): in Win32 0xFFFF
// and the ordinal, or a text; in the 16-bit form 0xFF and the ordinal, or a
// text.
void NameOrOrdinal(Reader &r, Writer &w) {
    size_t at = r.pos;
    if (r.U16() == 0xFFFF) {
        w.U8(0xFF);
        w.U16(r.U16());
        return;
    }
    r.pos = at;
    w.Text(r.Text());
}

std::vector<uint8_t> StringBlock(const uint8_t *data, size_t size, const std::string &what) {
    Reader r{data, size, what};
    Writer w;
    for (int i = 0; i < 16; ++i) {
        uint16_t length = r.U16();
        std::string text;
        for (uint16_t k = 0; k < length; ++k)
            text.push_back(static_cast<char>(core::cp1252::FromUnicode(r.U16())));
        if (text.size() > 255)
            throw LinkError(what + ": text " + std::to_string(i) + " of the block is over 255 bytes");
        w.U8(static_cast<unsigned>(text.size()));
        w.b.insert(w.b.end(), text.begin(), text.end());
    }
    return w.b;
}

}  // namespace

std::vector<uint8_t> ConvertDialog(const uint8_t *data, size_t size, const std::string &what) {
    Reader r{data, size, what};
    Writer w;
    uint32_t style = r.U32();
    if (style == 0xFFFF0001)
        throw LinkError(what + ": a DIALOGEX template has no 16-bit form; write it as DIALOG");
    uint32_t exStyle = r.U32();
    if (exStyle != 0) throw LinkError(what + ": extended styles have no 16-bit form");
    uint16_t count = r.U16();
    if (count > 255) throw LinkError(what + ": over 255 controls");
    w.U32(style);
    w.U8(count);
    for (int i = 0; i < 4; ++i) w.U16(r.U16());  // x, y, cx, cy
    // Menu: none is an empty text in both forms.
    NameOrOrdinal(r, w);
    size_t classAt = r.pos;
    if (r.U16() == 0xFFFF) throw LinkError(what + ": a dialog class given by ordinal has no 16-bit form");
    r.pos = classAt;
    w.Text(r.Text());
    w.Text(r.Text());  // caption
    if (style & kSetFont) {
        w.U16(r.U16());
        w.Text(r.Text());
    }
    for (uint16_t i = 0; i < count; ++i) {
        r.Align4();
        uint32_t itemStyle = r.U32();
        if (r.U32() != 0)
            throw LinkError(what + ": control " + std::to_string(i + 1) + " has extended styles");
        for (int k = 0; k < 4; ++k) w.U16(r.U16());
        w.U16(r.U16());  // id
        w.U32(itemStyle);
        size_t at = r.pos;
        if (r.U16() == 0xFFFF) {
            // The predefined classes (0x80 button ... 0x85 combo box) are one byte.
            uint16_t cls = r.U16();
            if (cls < 0x80 || cls > 0x85)
                throw LinkError(what + ": control " + std::to_string(i + 1) +
                                " has an unknown class ordinal");
            w.U8(cls);
        } else {
            r.pos = at;
            w.Text(r.Text());
        }
        NameOrOrdinal(r, w);
        uint16_t extra = r.U16();
        if (extra > 255)
            throw LinkError(what + ": control " + std::to_string(i + 1) + " has over 255 bytes of data");
        w.U8(extra);
        for (uint16_t k = 0; k < extra; ++k) {
            if (r.pos >= size) throw LinkError(what + " is cut short");
            w.U8(data[r.pos++]);
        }
    }
    return w.b;
}

std::vector<Resource> ConvertResources(const std::string &resPath) {
    std::ifstream in(resPath, std::ios::binary);
    if (!in) throw LinkError(resPath + ": cannot be read");
    std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<core::res::Entry> entries;
    if (!core::res::ReadEntries(image.data(), image.size(), &entries))
        throw LinkError(resPath + ": not a compiled resource file, or damaged");
    std::vector<Resource> out;
    for (const auto &e : entries) {
        std::string what =
            resPath + ": resource " + (e.name.isOrdinal ? std::to_string(e.name.ordinal) : e.name.name);
        if (!e.type.isOrdinal) throw LinkError(what + " has a named type, which this linker does not write");
        Resource r;
        r.type = e.type.ordinal;
        r.flags = kResourceFlags;
        r.named = !e.name.isOrdinal;
        if (r.named) {
            r.name = e.name.name;
            if (r.name.size() > 255) throw LinkError(what + ": name over 255 bytes");
        } else {
            r.id = e.name.ordinal;
            if (r.id >= 0x8000) throw LinkError(what + ": ordinal over 32767");
        }
        switch (r.type) {
        case kString: r.data = StringBlock(e.data, e.size, what); break;
        case kDialog: r.data = ConvertDialog(e.data, e.size, what); break;
        case kIcon:
        case kGroupIcon: r.data.assign(e.data, e.data + e.size); break;
        case kVersion:
            std::fprintf(stderr, "ne-linker: note: %s: the version block is left out\n", resPath.c_str());
            continue;
        default:
            throw LinkError(what + " is of type " + std::to_string(r.type) +
                            ", which this linker does not convert");
        }
        bool duplicate = false;
        for (const Resource &o : out)
            duplicate |= o.type == r.type && o.named == r.named && o.id == r.id && o.name == r.name;
        if (duplicate) throw LinkError(what + " is there twice (one language a resource)");
        out.push_back(r);
    }
    return out;
}

}  // namespace ne
