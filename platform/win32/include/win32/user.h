/* Windows, messages, message boxes and cursors (Win32 USER), on Linux. */
#pragma once

#include "handles.h"

/* Declares the contract between a program and its windows, from class registration through
   creation, messages and painting to destruction. A WNDPROC travels in a WNDCLASSA to
   RegisterClassA, and CreateWindowExA then names that class, so registration has to come first.
   From there a loop fetches each MSG and hands it to DispatchMessageA, which leads back to the
   class's procedure; what the procedure does not handle goes on to DefWindowProcA. */
typedef LRESULT(CALLBACK *WNDPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct tagWNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
} WNDCLASSA, *LPWNDCLASSA;

typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, *LPMSG;

typedef struct tagPAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
} PAINTSTRUCT, *LPPAINTSTRUCT;

/* The fields mirror the parameters of CreateWindowExA in exactly reverse order, from param down to
   exStyle, which is why cy stands before cx and y before x. Positional initialisers must follow
   this order. */
typedef struct tagCREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
} CREATESTRUCTA, *LPCREATESTRUCTA;

/* Messages */
#define WM_NULL        0x0000
#define WM_CREATE      0x0001
#define WM_DESTROY     0x0002
#define WM_MOVE        0x0003
#define WM_SIZE        0x0005
#define WM_ACTIVATE    0x0006
#define WM_SETFOCUS    0x0007
#define WM_KILLFOCUS   0x0008
#define WM_SETTEXT     0x000C
#define WM_GETTEXT     0x000D
#define WM_PAINT       0x000F
#define WM_CLOSE       0x0010
#define WM_QUIT        0x0012
#define WM_ERASEBKGND  0x0014
#define WM_SHOWWINDOW  0x0018
#define WM_SETCURSOR   0x0020
#define WM_NCCREATE    0x0081
#define WM_NCDESTROY   0x0082
#define WM_KEYDOWN     0x0100
#define WM_KEYUP       0x0101
#define WM_CHAR        0x0102
#define WM_SYSKEYDOWN  0x0104
#define WM_SYSKEYUP    0x0105
#define WM_SYSCHAR     0x0106
#define WM_COMMAND     0x0111
#define WM_SYSCOMMAND  0x0112
#define WM_MOUSEMOVE   0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP   0x0202
/* System messages lie below this value. A program numbers its private messages from here up, for
   example WM_USER + 1, so that they cannot collide with the ones above. */
#define WM_USER        0x0400

#define SIZE_RESTORED  0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2

#define SC_CLOSE 0xF060

/* Class styles */
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002

/* Window styles */
#define WS_OVERLAPPED  0x00000000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_THICKFRAME  0x00040000L
#define WS_SYSMENU     0x00080000L
/* Two bits, not one: test with (style & WS_CAPTION) == WS_CAPTION, because a nonzero result may
   mean that only one of them is set. */
#define WS_CAPTION     0x00C00000L
#define WS_VISIBLE     0x10000000L
#define WS_CHILD       0x40000000L
/* Adds up to 0x00CF0000. WS_VISIBLE is not part of it, so a window created with this style alone
   still needs ShowWindow. */
#define WS_OVERLAPPEDWINDOW \
    (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)

/* The cast matters: the bare literal is unsigned, while the position and size parameters are int.
   With it the marker is the lowest int, far from any ordinary coordinate. */
#define CW_USEDEFAULT ((int)0x80000000)

/* Show commands: SW_SHOWDEFAULT is Win32's own */
#include "core/showcmd.h"
#define SW_SHOWDEFAULT 10

/* Message boxes */
#define MB_OK              0x00000000L
#define MB_OKCANCEL        0x00000001L
#define MB_YESNO           0x00000004L
/* The low four bits hold one button choice and the next four one icon choice, as numbers rather
   than flags. MB_YESNO | MB_ICONQUESTION is 0x24: this mask yields 4 and MB_ICONMASK yields 0x20.
   Compare the masked value, since MB_ICONEXCLAMATION (0x30) contains the bits of both MB_ICONHAND
   and MB_ICONQUESTION. */
#define MB_TYPEMASK        0x0000000FL
#define MB_ICONHAND        0x00000010L
#define MB_ICONERROR       MB_ICONHAND
#define MB_ICONQUESTION    0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONWARNING     MB_ICONEXCLAMATION
#define MB_ICONASTERISK    0x00000040L
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONMASK        0x000000F0L

#define IDOK     1
#define IDCANCEL 2
#define IDYES    6
#define IDNO     7

/* PeekMessage */
#define PM_NOREMOVE 0x0000
#define PM_REMOVE   0x0001

/* Standard icons and cursors */
#define IDI_APPLICATION MAKEINTRESOURCEA(32512)
/* Shares its number with IDI_APPLICATION; only the choice of LoadCursorA or LoadIconA tells them
   apart. These are integers carried in a string pointer and must not be read as text. */
#define IDC_ARROW       MAKEINTRESOURCEA(32512)
#define IDC_IBEAM       MAKEINTRESOURCEA(32513)
#define IDC_WAIT        MAKEINTRESOURCEA(32514)

SP_EXTERN_C ATOM WINAPI RegisterClassA(const WNDCLASSA *windowClass);
SP_EXTERN_C HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style,
                                        int x, int y, int width, int height, HWND parent, HMENU menu,
                                        HINSTANCE instance, LPVOID param);
SP_EXTERN_C BOOL WINAPI DestroyWindow(HWND window);
SP_EXTERN_C BOOL WINAPI IsWindow(HWND window);
SP_EXTERN_C BOOL WINAPI ShowWindow(HWND window, int showCommand);
SP_EXTERN_C BOOL WINAPI UpdateWindow(HWND window);
SP_EXTERN_C BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
SP_EXTERN_C BOOL WINAPI GetClientRect(HWND window, LPRECT rect);
SP_EXTERN_C BOOL WINAPI InvalidateRect(HWND window, const RECT *rect, BOOL erase);
SP_EXTERN_C BOOL WINAPI ValidateRect(HWND window, const RECT *rect);
SP_EXTERN_C BOOL WINAPI GetUpdateRect(HWND window, LPRECT rect, BOOL erase);
SP_EXTERN_C int WINAPI GetWindowTextA(HWND window, LPSTR text, int size);
SP_EXTERN_C BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text);
SP_EXTERN_C HMENU WINAPI GetMenu(HWND window);

SP_EXTERN_C BOOL WINAPI GetMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax);
SP_EXTERN_C BOOL WINAPI PeekMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax, UINT remove);
/* Belongs between fetching and dispatching, because it is what derives character messages from key
   messages. */
SP_EXTERN_C BOOL WINAPI TranslateMessage(const MSG *message);
SP_EXTERN_C LRESULT WINAPI DispatchMessageA(const MSG *message);
SP_EXTERN_C LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
SP_EXTERN_C LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
SP_EXTERN_C BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
SP_EXTERN_C void WINAPI PostQuitMessage(int exitCode);

/* Pair each call with EndPaint, passing the same PAINTSTRUCT, while handling WM_PAINT. */
SP_EXTERN_C HDC WINAPI BeginPaint(HWND window, LPPAINTSTRUCT paint);
SP_EXTERN_C BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT *paint);
/* The screen's context (window NULL only); ReleaseDC deletes it. */
SP_EXTERN_C HDC WINAPI GetDC(HWND window);
SP_EXTERN_C int WINAPI ReleaseDC(HWND window, HDC dc);

SP_EXTERN_C int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

SP_EXTERN_C HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name);
SP_EXTERN_C HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name);
SP_EXTERN_C HCURSOR WINAPI SetCursor(HCURSOR cursor);
SP_EXTERN_C HCURSOR WINAPI GetCursor(void);
SP_EXTERN_C int WINAPI ShowCursor(BOOL show);
