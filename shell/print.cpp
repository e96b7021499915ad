/* Prints the program's page once on the default printer. */
#include "shell.h"
#include "vellum.h"

#include <stddef.h>
#include <string.h>

// The device, driver and port names point into this buffer, so it must stay unchanged until
// CreateDCA has used them.
static char printerEntry[80];
static char documentName[80];

BOOL PrintTestPage(HWND window) {
    BOOL result = TRUE;
    char *device, *driver, *port;

    // Without a device entry the default ",,," holds nothing but delimiters, so the split fails
    // and printing ends before a device context exists.
    GetProfileStringA("windows", "device", ",,,", printerEntry, sizeof printerEntry);
    if (!SplitPrinterEntry(printerEntry, &device, &driver, &port)) return FALSE;

    HDC dc = CreateDCA(driver, device, port, NULL);
    if (dc == NULL) return FALSE;

    int pageWidth = GetDeviceCaps(dc, HORZRES);
    int pageHeight = GetDeviceCaps(dc, VERTRES);

    BuildDocumentName(documentName, sizeof documentName, ProgramClassName);

    /* The record in its three-member form: size, document name, output. */
    DOCINFOA document;
    memset(&document, 0, sizeof document);
    document.cbSize = (int)offsetof(DOCINFOA, lpszDatatype);
    document.lpszDocName = documentName;
    document.lpszOutput = NULL;

    if (StartDocA(dc, &document) > 0) {
        if (StartPage(dc) > 0) {
            PaintTestPage(window, dc, pageWidth, pageHeight);
            if (EndPage(dc) <= 0) result = FALSE;
        } else {
            result = FALSE;
        }
        // A started document is ended even when its page failed; success here leaves an earlier
        // FALSE in place.
        if (EndDoc(dc) <= 0) result = FALSE;
    } else {
        result = FALSE;
    }

    DeleteDC(dc);
    return result;
}
