// A top-level window of the host's own, as an interpreter has one: its
// handle goes to the library as the host window, so the file dialogs are
// modal to it, and a script's key questions see keys typed into it.
#pragma once

#include <cstdint>
#include <string>

namespace zvhost {

// Opens and shows the window; its 16-bit handle, or 0 when it cannot.
uint16_t OpenOwnWindow(const std::string &title);
// Handles what the window's queue holds, so that its key state is current.
void PumpOwnWindow();

}  // namespace zvhost
