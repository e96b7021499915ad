// Keyboard translation: GDK key events to WM_KEYDOWN/WM_KEYUP (WM_SYS* with
// Alt) with their virtual-key codes, and TranslateMessage's WM_CHAR from the
// character each key-down carried.
#include <deque>

#include "windows_internal.h"

namespace win32 {

namespace {

// PostKeyEvent adds one entry for each key-down it posts, 0 for a key without a character, and
// TranslateMessage takes one for each key-down it sees. That pairing is what matches characters to
// messages.
std::deque<char> keyCharacters;  // the character of each WM_KEYDOWN not yet translated

// Virtual-key code of a GDK key, 0 when it has none here.
UINT VirtualKey(guint keyval) {
    guint upper = gdk_keyval_to_upper(keyval);
    if ((upper >= 'A' && upper <= 'Z') || (upper >= '0' && upper <= '9')) return upper;
    // Function keys are consecutive in both sets: F5 is 0x70 + 4 = 0x74.
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12) return 0x70 + (keyval - GDK_KEY_F1);
    switch (keyval) {
    case GDK_KEY_BackSpace: return 0x08;
    case GDK_KEY_Tab: return 0x09;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter: return 0x0D;
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R: return 0x10;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R: return 0x11;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R: return 0x12;
    case GDK_KEY_Escape: return 0x1B;
    case GDK_KEY_space: return 0x20;
    case GDK_KEY_Left: return 0x25;
    case GDK_KEY_Up: return 0x26;
    case GDK_KEY_Right: return 0x27;
    case GDK_KEY_Down: return 0x28;
    default: return 0;
    }
}

void QueueKeyCharacter(char c) {
    keyCharacters.push_back(c);
    // A program that does not call TranslateMessage would let this grow without end, so the oldest
    // entry goes when a 65th arrives.
    if (keyCharacters.size() > 64) keyCharacters.pop_front();  // never translated
}

}  // namespace

void PostKeyEvent(HWND window, const GdkEventKey *event) {
    UINT vk = VirtualKey(event->keyval);
    if (vk == 0) return;
    // The state holds the modifiers from before the event, so Alt's own press is recognised by its
    // key code.
    bool alt = (event->state & GDK_MOD1_MASK) != 0 || vk == 0x12;
    bool down = event->type == GDK_KEY_PRESS;
    MSG m{};
    m.hwnd = window;
    m.message = alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    m.wParam = vk;
    // Repeat count 1 in the low word, the hardware key code in bits 16 to 23, and bits 30 and 31
    // set on release. Key code 0x24 pressed gives 0x00240001.
    m.lParam = 1 | ((LPARAM)(event->hardware_keycode & 0xFF) << 16) | (down ? 0 : (LPARAM)0xC0000000u);
    if (down) {
        gunichar u = gdk_keyval_to_unicode(event->keyval);
        QueueKeyCharacter(u > 0 && u < 0x80 ? (char)u : 0);
    }
    PostToQueue(m);
}

}  // namespace win32

using namespace win32;

BOOL WINAPI TranslateMessage(const MSG *message) {
    if (message == nullptr) return FALSE;
    if (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN) return FALSE;
    if (keyCharacters.empty()) return FALSE;
    char c = keyCharacters.front();
    keyCharacters.pop_front();
    // The entry is already removed here, so a key without a character uses up its own place and
    // not the next key's.
    if (c == 0) return FALSE;
    MSG m{};
    m.hwnd = message->hwnd;
    m.message = message->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    m.wParam = (unsigned char)c;
    m.lParam = message->lParam;
    PostToQueue(m);
    return TRUE;
}
