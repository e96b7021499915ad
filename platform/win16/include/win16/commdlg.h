/* Windows 3.1 COMMDLG's File Open and File Save dialogs on Linux, as GTK
   file choosers. The record keeps the platform's fields, with native
   pointers. */
#pragma once

#include "win16/handles.h"

#define OFN_READONLY        0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY    0x00000004
#define OFN_NOCHANGEDIR     0x00000008
#define OFN_PATHMUSTEXIST   0x00000800
#define OFN_FILEMUSTEXIST   0x00001000

typedef intptr_t LPARAM;
typedef UINT(CALLBACK *LPOFNHOOKPROC)(HWND, UINT, WORD, LPARAM);

typedef struct tagOFN {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter;
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPSTR lpstrFile;
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
} OPENFILENAME, *LPOPENFILENAME;

#ifdef __cplusplus
extern "C" {
#endif

/* Modal to hwndOwner when it names a window. Non-zero with the chosen
   file's DOS-form full path in lpstrFile; 0 when the user cancels, when
   there is no display, when the path does not fit in nMaxFile bytes or
   lies on no mapped drive. */
BOOL WINAPI GetOpenFileName(LPOPENFILENAME record);
BOOL WINAPI GetSaveFileName(LPOPENFILENAME record);

#ifdef __cplusplus
}
#endif
