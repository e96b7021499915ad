/* The Windows 3.1 subset that the ZVEXT library uses, for its 16-bit build:
   16-bit handles and integers, far pointers for everything the caller or
   the system owns (farptr.h), and the KERNEL, USER, KEYBOARD and COMMDLG
   operations, which platform/win16/win31 reaches through the runtime. FAR
   PASCAL means nothing at the C level: the runtime's glue makes those calls.
   C++ only, as the library is. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "core/showcmd.h"
#include "farptr.h"

/* Which windows.h this is, for the layer's shared headers. */
#define ZV_WIN31 1

#define WINAPI
#define CALLBACK
#define PASCAL
#define FAR
#define NEAR
#define CONST const

typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef int16_t BOOL;
typedef uint16_t UINT;
typedef char CHAR;
typedef uint16_t WPARAM;
typedef int32_t LPARAM;

typedef ZvFar<char> LPSTR;
typedef ZvFar<const char> LPCSTR;
typedef ZvFar<void> LPVOID;
typedef ZvFar<const void> LPCVOID;

/* Handles are 16-bit numbers; 0 is never a valid one. */
typedef WORD HANDLE;
typedef WORD HINSTANCE;
typedef WORD HMODULE;
typedef WORD HWND;
typedef WORD HTASK;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define LOWORD(l) ((WORD)((DWORD)(l)&0xFFFF))
#define HIWORD(l) ((WORD)((DWORD)(l) >> 16))

#define GW_HWNDFIRST 0
#define GW_HWNDLAST  1
#define GW_HWNDNEXT  2
#define GW_HWNDPREV  3
#define GW_OWNER     4
#define GW_CHILD     5

#define GWW_HINSTANCE (-6)

#define OFN_READONLY        0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY    0x00000004
#define OFN_NOCHANGEDIR     0x00000008
#define OFN_PATHMUSTEXIST   0x00000800
#define OFN_FILEMUSTEXIST   0x00001000

#pragma pack(push, 1)
/* COMMDLG's record of a file dialog, as Windows 3.1 lays it out (72 bytes). */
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
    UINT nFileOffset;
    UINT nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    FarPointer lpfnHook;
    LPCSTR lpTemplateName;
} OPENFILENAME;
#pragma pack(pop)
typedef ZvFar<OPENFILENAME> LPOPENFILENAME;

extern "C" {

/* KERNEL */
/* Bytes before the terminating zero, read as an unsigned 16-bit count; 0
   for a null pointer. */
int32_t lstrlen(LPCSTR text);
LPSTR lstrcpyn(LPSTR dest, LPCSTR src, int32_t size);
int32_t GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int32_t size,
                                LPCSTR fileName);
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
int32_t GetModuleFileName(HINSTANCE instance, LPSTR buffer, int32_t size);

/* USER */
LPSTR AnsiUpper(LPSTR text);
int32_t lstrcmpi(LPCSTR a, LPCSTR b);
/* The text's length, 0 when it is missing or empty (or size is 0). */
int32_t LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int32_t size);
BOOL IsWindow(HWND window);
void SetWindowText(HWND window, LPCSTR text);
BOOL ShowWindow(HWND window, int32_t command);
HWND GetDesktopWindow(void);
HWND GetWindow(HWND window, UINT relation);
WORD GetWindowWord(HWND window, int32_t index);
int16_t GetKeyState(int32_t virtualKey);

/* KEYBOARD */
int16_t VkKeyScan(UINT character);

/* COMMDLG */
BOOL GetOpenFileName(LPOPENFILENAME record);
BOOL GetSaveFileName(LPOPENFILENAME record);
}
