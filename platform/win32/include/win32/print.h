/* Printer contexts and print jobs (Win32 GDI printing), on Linux.
   Drivers: "CUPS" (device = the CUPS queue; the page is rendered to PDF and
   submitted with libcups) and "PDF" (the port names the PDF file). */
#pragma once

#include "handles.h"

typedef struct _devicemodeA DEVMODEA;

typedef struct _DOCINFOA {
    int cbSize;
    LPCSTR lpszDocName;
    LPCSTR lpszOutput;
    LPCSTR lpszDatatype;
    DWORD fwType;
} DOCINFOA, *LPDOCINFOA;

#define SP_ERROR (-1)

SP_EXTERN_C HDC WINAPI CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR port, const DEVMODEA *init);
SP_EXTERN_C int WINAPI StartDocA(HDC dc, const DOCINFOA *document);
SP_EXTERN_C int WINAPI StartPage(HDC dc);
SP_EXTERN_C int WINAPI EndPage(HDC dc);
SP_EXTERN_C int WINAPI EndDoc(HDC dc);
SP_EXTERN_C int WINAPI AbortDoc(HDC dc);
