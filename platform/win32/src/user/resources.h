// Resources of the running program: the compiled .res that the build embeds,
// and the menus read from it.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace win32 {

// A resource type or name: a 16-bit ordinal or a string (kept upper-cased
// from UTF-16, as names are matched without regard to case).
struct ResourceId {
    bool isOrdinal = false;
    uint16_t ordinal = 0;
    std::string name;
};

struct ResourceEntry {
    ResourceId type, name;
    uint16_t language = 0;
    const uint8_t *data = nullptr;
    size_t size = 0;
};

constexpr uint16_t kResourceMenu = 4;

// Splits a compiled .res image into its entries. False when the image is
// damaged (an entry runs past the end); the entries read so far are kept.
bool ParseResourceFile(const uint8_t *image, size_t size, std::vector<ResourceEntry> *entries);

// The entry of `type` whose name matches `name` (an ordinal from
// MAKEINTRESOURCE or a string, ignoring case), preferring `language`, then
// any language. Null when there is none.
const ResourceEntry *FindResourceEntry(const std::vector<ResourceEntry> &entries, uint16_t type,
                                       const char *name, uint16_t language);

struct MenuItem {
    std::string text;  // UTF-8, with the '&' mnemonic marks of the template
    uint16_t id = 0;
    uint16_t flags = 0;
    bool separator = false;
    std::vector<MenuItem> items;  // a popup's items
    bool popup() const { return (flags & 0x0010) != 0; }
};

// Reads a standard menu template (MENUITEMTEMPLATEHEADER and items).
// False when it is damaged.
bool ParseMenuTemplate(const uint8_t *data, size_t size, std::vector<MenuItem> *menu);

// The label GTK shows for a menu text: '&x' marks the mnemonic, "&&" is an
// ampersand, underscores are doubled, and anything after a tab is dropped.
std::string MnemonicLabel(const std::string &text);

// The program's own resources (empty when the program embeds none).
const std::vector<ResourceEntry> &ProgramResources();

// The program's menu named `name`, in US English if it has several.
bool LoadProgramMenu(const char *name, std::vector<MenuItem> *menu);

}  // namespace win32
