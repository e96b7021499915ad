/* The shell's decisions, on plain values. */
#include "vellum.h"

#include <string.h>

const char MenuName[] = "Vellum";
const char PrintFailureText[] = "Error encountered during printing";
const char AboutText[] =
    "Vellum Demonstration Program\n"
    "Written by the Sizeprobe team";
static const char DocumentSuffix[] = ": Printing";

enum ShellAction ChooseAction(UINT message, WPARAM wParam) {
    switch (message) {
    case WM_DESTROY: return ACTION_QUIT;
    case WM_SIZE: return ACTION_RECORD_SIZE;
    case WM_PAINT: return ACTION_PAINT;
    case WM_COMMAND:
        if (wParam == IDM_PRINT) return ACTION_PRINT;
        if (wParam == IDM_EXIT) return ACTION_EXIT;
        if (wParam == IDM_ABOUT) return ACTION_ABOUT;
        return ACTION_DEFAULT;
    default: return ACTION_DEFAULT;
    }
}

void ClientSizeFromLParam(LPARAM lParam, int *width, int *height) {
    *width = (int)LOWORD(lParam);
    *height = (int)HIWORD(lParam);
}

BOOL PrintFailureShown(BOOL printResult) { return printResult == 0; }

char *NextToken(char *start, const char *delimiters) {
    // One scan position serves all callers, so finish one split before starting another, and keep
    // the text alive until then.
    static char *scan;
    if (start != NULL) scan = start;
    if (scan == NULL) return NULL;
    scan += strspn(scan, delimiters);
    if (*scan == '\0') return NULL;
    char *token = scan;
    scan += strcspn(scan, delimiters);
    // At the end of the text scan stays on the terminator, so the next call returns NULL rather
    // than reading beyond it.
    if (*scan != '\0') {
        *scan = '\0';
        scan++;
    }
    return token;
}

// Only the device name may contain spaces: "My Printer, drv, LPT1:" gives "My Printer", "drv" and
// "LPT1:". Empty fields are skipped, so "A,,B" leaves no port and returns FALSE.
BOOL SplitPrinterEntry(char *entry, char **device, char **driver, char **port) {
    *device = NextToken(entry, ",");
    if (*device == NULL) return FALSE;
    *driver = NextToken(NULL, ", ");
    if (*driver == NULL) return FALSE;
    *port = NextToken(NULL, ", ");
    if (*port == NULL) return FALSE;
    return TRUE;
}

void BuildDocumentName(char *buffer, size_t size, const char *className) {
    if (size == 0) return;
    buffer[0] = '\0';
    // strncat writes a terminator beyond its count, hence size - 1. With size 12, "Sizeprobe1"
    // leaves 12 - 1 - 10 = 1 character, giving "Sizeprobe1:".
    strncat(buffer, className, size - 1);
    strncat(buffer, DocumentSuffix, size - 1 - strlen(buffer));
}
