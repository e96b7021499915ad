/* Windows 3.1's key state and key mapping on Linux: the X server's keyboard
   and its layout. Without a display every key is up and no lock is on. */
#pragma once

#include "win16/handles.h"

#define VK_CANCEL     0x03
#define VK_BACK       0x08
#define VK_TAB        0x09
#define VK_CLEAR      0x0C
#define VK_RETURN     0x0D
#define VK_SHIFT      0x10
#define VK_CONTROL    0x11
#define VK_MENU       0x12
#define VK_PAUSE      0x13
#define VK_CAPITAL    0x14
#define VK_ESCAPE     0x1B
#define VK_SPACE      0x20
#define VK_PRIOR      0x21
#define VK_NEXT       0x22
#define VK_END        0x23
#define VK_HOME       0x24
#define VK_LEFT       0x25
#define VK_UP         0x26
#define VK_RIGHT      0x27
#define VK_DOWN       0x28
#define VK_SNAPSHOT   0x2C
#define VK_INSERT     0x2D
#define VK_DELETE     0x2E
#define VK_HELP       0x2F
#define VK_NUMPAD0    0x60
#define VK_MULTIPLY   0x6A
#define VK_ADD        0x6B
#define VK_SUBTRACT   0x6D
#define VK_DECIMAL    0x6E
#define VK_DIVIDE     0x6F
#define VK_F1         0x70
#define VK_F24        0x87
#define VK_NUMLOCK    0x90
#define VK_SCROLL     0x91
#define VK_OEM_1      0xBA
#define VK_OEM_PLUS   0xBB
#define VK_OEM_COMMA  0xBC
#define VK_OEM_MINUS  0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2      0xBF
#define VK_OEM_3      0xC0
#define VK_OEM_4      0xDB
#define VK_OEM_5      0xDC
#define VK_OEM_6      0xDD
#define VK_OEM_7      0xDE

#ifdef __cplusplus
extern "C" {
#endif

/* Bit 15 set while the key is down; bit 0 while its lock (Caps, Num,
   Scroll) is on. The X server reports no toggle state for other keys. */
int WINAPI GetKeyState(int virtualKey);
/* The key that types the character on the layout the server has now in the
   low byte, the shift state (1 Shift, 2 Ctrl, 4 Alt; AltGr is 6) in the high
   byte; -1 when no key does, or the server does not answer. Without a
   display, the US layout's. */
int WINAPI VkKeyScan(UINT character);

#ifdef __cplusplus
}
#endif
