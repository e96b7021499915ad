// Reading the compiled resources the program carries.
#include "resources.h"

#include <cstring>

// The build embeds the program's .res under these names; a program without
// resources has neither, so they are weak.
extern "C" {
extern const unsigned char EmbeddedResources[] __attribute__((weak));
extern const unsigned long EmbeddedResourcesSize __attribute__((weak));
}

namespace win32 {

namespace {

struct Reader {
    const uint8_t *base;
    size_t size;
    size_t pos;

    bool Word(uint16_t *v) {
        if (size - pos < 2 || pos > size) return false;
        *v = (uint16_t)(base[pos] | (base[pos + 1] << 8));
        pos += 2;
        return true;
    }
    bool Dword(uint32_t *v) {
        uint16_t lo, hi;
        if (!Word(&lo) || !Word(&hi)) return false;
        *v = lo | ((uint32_t)hi << 16);
        return true;
    }
    // A NUL-terminated UTF-16LE string, as UTF-8.
    bool String(std::string *out) {
        out->clear();
        for (;;) {
            uint16_t c;
            if (!Word(&c)) return false;
            if (c == 0) return true;
            uint32_t cp = c;
            if (c >= 0xD800 && c < 0xDC00) {
                uint16_t lo;
                if (!Word(&lo)) return false;
                cp = 0x10000 + (((uint32_t)c - 0xD800) << 10) + (lo - 0xDC00);
            }
            AppendUtf8(out, cp);
        }
    }
    static void AppendUtf8(std::string *out, uint32_t cp) {
        if (cp < 0x80) {
            out->push_back((char)cp);
        } else if (cp < 0x800) {
            out->push_back((char)(0xC0 | (cp >> 6)));
            out->push_back((char)(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out->push_back((char)(0xE0 | (cp >> 12)));
            out->push_back((char)(0x80 | ((cp >> 6) & 0x3F)));
            out->push_back((char)(0x80 | (cp & 0x3F)));
        } else {
            out->push_back((char)(0xF0 | (cp >> 18)));
            out->push_back((char)(0x80 | ((cp >> 12) & 0x3F)));
            out->push_back((char)(0x80 | ((cp >> 6) & 0x3F)));
            out->push_back((char)(0x80 | (cp & 0x3F)));
        }
    }
    // A type or name field: 0xFFFF and an ordinal, or a string.
    bool Id(ResourceId *id) {
        if (size - pos < 2 || pos > size) return false;
        if (base[pos] == 0xFF && base[pos + 1] == 0xFF) {
            pos += 2;
            id->isOrdinal = true;
            return Word(&id->ordinal);
        }
        id->isOrdinal = false;
        if (!String(&id->name)) return false;
        for (char &ch : id->name)
            if (ch >= 'a' && ch <= 'z') ch = (char)(ch - 'a' + 'A');
        return true;
    }
    void AlignDword() { pos = (pos + 3) & ~(size_t)3; }
};

bool ParseItems(Reader &r, std::vector<MenuItem> *items, int depth) {
    if (depth > 16) return false;  // a template nests only a few levels
    for (;;) {
        MenuItem item;
        uint16_t option;
        if (!r.Word(&option)) return false;
        item.flags = option;
        if (!(option & 0x0010) && !r.Word(&item.id)) return false;
        if (!r.String(&item.text)) return false;
        // A separator is an item with no identifier, no text and no popup.
        item.separator = (option & 0x0800) || (!(option & 0x0010) && item.id == 0 && item.text.empty());
        if (option & 0x0010) {
            if (!ParseItems(r, &item.items, depth + 1)) return false;
        }
        items->push_back(std::move(item));
        if (option & 0x0080) return true;  // the last item of its level
    }
}

}  // namespace

bool ParseResourceFile(const uint8_t *image, size_t size, std::vector<ResourceEntry> *entries) {
    Reader r{image, size, 0};
    while (r.pos < size) {
        size_t start = r.pos;
        uint32_t dataSize, headerSize;
        if (!r.Dword(&dataSize) || !r.Dword(&headerSize)) return false;
        if (headerSize < 8 || headerSize > size - start || dataSize > size - start - headerSize) return false;
        ResourceEntry entry;
        if (!r.Id(&entry.type) || !r.Id(&entry.name)) return false;
        r.AlignDword();
        uint32_t dataVersion, version, characteristics;
        uint16_t memoryFlags;
        if (!r.Dword(&dataVersion) || !r.Word(&memoryFlags) || !r.Word(&entry.language) ||
            !r.Dword(&version) || !r.Dword(&characteristics))
            return false;
        entry.data = image + start + headerSize;
        entry.size = dataSize;
        // The image starts with an empty entry that only marks the format.
        if (!(dataSize == 0 && entry.type.isOrdinal && entry.type.ordinal == 0)) entries->push_back(entry);
        r.pos = start + headerSize + dataSize;
        r.AlignDword();
    }
    return true;
}

const ResourceEntry *FindResourceEntry(const std::vector<ResourceEntry> &entries, uint16_t type,
                                       const char *name, uint16_t language) {
    std::string wanted;
    bool byOrdinal = IS_INTRESOURCE(name);
    if (!byOrdinal) {
        if (name == nullptr) return nullptr;
        wanted = name;
        for (char &ch : wanted)
            if (ch >= 'a' && ch <= 'z') ch = (char)(ch - 'a' + 'A');
    }
    const ResourceEntry *any = nullptr;
    for (const ResourceEntry &e : entries) {
        if (!e.type.isOrdinal || e.type.ordinal != type) continue;
        bool match = byOrdinal ? (e.name.isOrdinal && e.name.ordinal == (uint16_t)(uintptr_t)name)
                               : (!e.name.isOrdinal && e.name.name == wanted);
        if (!match) continue;
        if (e.language == language) return &e;
        if (!any) any = &e;
    }
    return any;
}

bool ParseMenuTemplate(const uint8_t *data, size_t size, std::vector<MenuItem> *menu) {
    Reader r{data, size, 0};
    uint16_t version, headerSize;
    if (!r.Word(&version) || !r.Word(&headerSize)) return false;
    if (version != 0 || headerSize > size - 4) return false;  // extended menus are not used here
    r.pos += headerSize;
    return ParseItems(r, menu, 0);
}

std::string MnemonicLabel(const std::string &text) {
    std::string label;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\t') break;
        if (c == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') {
                label.push_back('&');
                ++i;
            } else {
                label.push_back('_');
            }
        } else if (c == '_') {
            label += "__";
        } else {
            label.push_back(c);
        }
    }
    return label;
}

const std::vector<ResourceEntry> &ProgramResources() {
    static const std::vector<ResourceEntry> entries = [] {
        std::vector<ResourceEntry> list;
        if (&EmbeddedResources != nullptr && &EmbeddedResourcesSize != nullptr)
            ParseResourceFile(EmbeddedResources, EmbeddedResourcesSize, &list);
        return list;
    }();
    return entries;
}

bool LoadProgramMenu(const char *name, std::vector<MenuItem> *menu) {
    const ResourceEntry *e = FindResourceEntry(ProgramResources(), kResourceMenu, name, 0x0409);
    return e != nullptr && ParseMenuTemplate(e->data, e->size, menu);
}

}  // namespace win32

namespace {
int moduleToken;
}

HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName) {
    // The program itself is the only module that has a handle here.
    return moduleName == nullptr ? reinterpret_cast<HMODULE>(&moduleToken) : nullptr;
}
