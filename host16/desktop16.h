// The host's own window, its script functions beside the library's, and
// the library's About dialog shown with the host's own dialog procedure.
#pragma once

#include <stdint.h>

#include "service16.h"

// The program's instance, for its window and its exports.
extern uint16_t hostInstance;

// Opens a window of the host's own with that title; its handle.
uint16_t OpenOwnWindow(const char *title);
void CloseOwnWindow();
// Lets the host's window take its messages (and other tasks run).
void PumpOwnWindow();

// FINDWINDOW("title"): the handle of the top-level window with that title,
// 0 when none has it. PAUSE(milliseconds): waits that long while the host's
// window takes its messages; answers 0. ABOUTBOX(): the library's About
// dialog, modal to the host window; answers the command that closed it
// (1 OK, 2 Cancel), -1 when it could not be shown.
bool IsHostFunction(const char *upperName);
// The function's integer answer, or false with the reason in error.
bool CallHostFunction(const char *upperName, const Argument *args, uint8_t count, int32_t &out,
                      const char *&error);

// For ABOUTBOX: the library's instance and the window its dialogs belong to.
void SetDialogContext(uint16_t libraryInstance, uint16_t ownerWindow);

// The About dialog's procedure, an export of the program.
extern "C" uint16_t AboutDialogProc(uint16_t dialog, uint16_t message, uint16_t wParam, uint32_t lParam);
