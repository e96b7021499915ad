// Reading the compiled resources the program carries.
#include "resources.h"

#include <cstring>

#include "core/embedded.h"

namespace win32 {

namespace {

using core::res::Reader;

bool ParseItems(Reader &r, std::vector<MenuItem> *items, int depth) {
    if (depth > 16) return false;  // a template nests only a few levels
    for (;;) {
        MenuItem item;
        uint16_t option;
        if (!r.Word(&option)) return false;
        item.flags = option;
        if (!(option & 0x0010) && !r.Word(&item.id)) return false;
        if (!r.Text(&item.text)) return false;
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

const std::vector<core::res::Entry> &ProgramResources() {
    static const std::vector<core::res::Entry> entries = [] {
        std::vector<core::res::Entry> list;
        core::ResourceImage image = core::ModuleResourceImage();
        core::res::ReadEntries(image.data, image.size, &list);
        return list;
    }();
    return entries;
}

bool LoadProgramMenu(const char *name, std::vector<MenuItem> *menu) {
    std::optional<core::res::Id> id = core::res::Id::FromArgument(name);
    if (!id) return false;
    const core::res::Entry *e =
        core::res::FindEntry(ProgramResources(), core::res::Id::Ordinal(core::res::kTypeMenu), *id, 0x0409);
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
