// Resources of the running program: the compiled .res that the build embeds,
// read by the core's reader, and the menus read from it.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/resfile.h"

namespace win32 {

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
const std::vector<core::res::Entry> &ProgramResources();

// The program's menu named `name`, in US English if it has several.
bool LoadProgramMenu(const char *name, std::vector<MenuItem> *menu);

}  // namespace win32
