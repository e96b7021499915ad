/* The shell's own texts and decisions. The decisions are plain functions of
   plain values so that they can be run without a window or a printer. */
#pragma once

#include <stddef.h>
#include <windows.h>
#include "resource.h"

/* Texts shared by the six programs. */
extern const char MenuName[];         /* "Vellum" */
extern const char PrintFailureText[]; /* the print failure box's message */
extern const char AboutText[];        /* two lines: the program line, a credit line */

/* Window state: the client area as the last WM_SIZE reported it. */
extern int cxClient;
extern int cyClient;

/* What the window procedure does with a message. */
enum ShellAction {
    ACTION_DEFAULT,     /* hand it to DefWindowProcA */
    ACTION_QUIT,        /* WM_DESTROY */
    ACTION_RECORD_SIZE, /* WM_SIZE */
    ACTION_PAINT,       /* WM_PAINT */
    ACTION_PRINT,       /* WM_COMMAND IDM_PRINT */
    ACTION_EXIT,        /* WM_COMMAND IDM_EXIT */
    ACTION_ABOUT        /* WM_COMMAND IDM_ABOUT */
};

/* A command matches only when the whole wParam equals its identifier. */
enum ShellAction ChooseAction(UINT message, WPARAM wParam);

/* The client size a WM_SIZE carries: low and high 16 bits, unsigned. */
void ClientSizeFromLParam(LPARAM lParam, int *width, int *height);

/* The Print command shows its failure box exactly when printing returned 0. */
BOOL PrintFailureShown(BOOL printResult);

/* Splits text in place, keeping one scan position from call to call:
   a non-null `start` begins a new scan there, null continues the last one.
   Skips leading delimiters, ends the token at the next delimiter (which it
   overwrites with a terminator) and returns it; null when none is left. */
char *NextToken(char *start, const char *delimiters);

/* The three names of a printer entry "device,driver,port[,...]", found in
   place in `entry`. FALSE when any of them is missing. */
BOOL SplitPrinterEntry(char *entry, char **device, char **driver, char **port);

/* The print job's name: the class name followed by ": Printing", cut to
   fit `size` bytes with its terminator. */
void BuildDocumentName(char *buffer, size_t size, const char *className);

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
