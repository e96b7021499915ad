/*
 * Defines the Windows functions the shell calls, so that most of them record their name and some
 * arguments in one shared log and answer from settable fields instead of reaching a screen or
 * printer. A test resets the state, sets the results it wants, runs shell code and compares the
 * joined log with an exact string, so the wording and order of each logged entry is part of what
 * the tests check. Handles are made-up numbers, fit for comparing and printing but not for
 * dereferencing. The lookups for icons, cursors and stock objects answer without logging, so they
 * don't show up in expected call lists.
 */
#include "fake_platform.h"
#include "shell.h"

#include <cstring>

namespace fake {

State state;
// Distinct values make a handle passed in the wrong place visible in the log: the window prints as
// 4096, the paint context as 8192 and the printer context as 12288.
HWND const mainWindow = reinterpret_cast<HWND>(0x1000);
HDC const paintDc = reinterpret_cast<HDC>(0x2000);
HDC const printerDc = reinterpret_cast<HDC>(0x3000);
HCURSOR const waitCursor = reinterpret_cast<HCURSOR>(0x4000);
HCURSOR const arrowCursor = reinterpret_cast<HCURSOR>(0x4001);

// Assigning a fresh State empties the log and brings back the success results and the missing
// profile entry together, so a new field with an initialiser needs no change here.
void Reset() { state = State(); }

std::string Calls() {
    std::string all;
    // The separator goes in front of each entry after the first, so none trails, and an empty log
    // gives an empty string.
    for (const auto &c : state.calls) {
        if (!all.empty()) all += "; ";
        all += c;
    }
    return all;
}

static void Log(const std::string &s) { state.calls.push_back(s); }
static std::string Num(long long v) { return std::to_string(v); }
// Building a std::string from a null pointer is undefined, so null is logged as a word of its own,
// distinct from an empty string.
static std::string Str(const char *s) { return s ? std::string(s) : std::string("(null)"); }

}  // namespace fake

using namespace fake;

// The program's side: the page (the identity is generated, see CMakeLists.txt).

void PaintTestPage(HWND window, HDC dc, int width, int height) {
    Log("PaintTestPage(" + Num((long long)(uintptr_t)window) + "," + Num((long long)(uintptr_t)dc) + "," +
        Num(width) + "," + Num(height) + ")");
}

// USER
ATOM WINAPI RegisterClassA(const WNDCLASSA *c) {
    // The copy lets a test read the structure after WinMain has returned; the name pointers in it
    // still refer to the caller's strings.
    state.registered = *c;
    Log("RegisterClassA");
    return 1;
}
HWND WINAPI CreateWindowExA(DWORD ex, LPCSTR cls, LPCSTR title, DWORD style, int x, int y, int w, int h,
                            HWND parent, HMENU menu, HINSTANCE inst, LPVOID param) {
    Log("CreateWindowExA(" + Num(ex) + "," + Str(cls) + "," + Str(title) + "," + Num(style) + "," + Num(x) +
        "," + Num(y) + "," + Num(w) + "," + Num(h) + "," + Num((long long)(uintptr_t)parent) + "," +
        Num((long long)(uintptr_t)menu) + "," + Num((long long)(uintptr_t)inst) + "," +
        Num((long long)(uintptr_t)param) + ")");
    return state.createWindowFails ? nullptr : mainWindow;
}
BOOL WINAPI ShowWindow(HWND, int cmd) {
    Log("ShowWindow(" + Num(cmd) + ")");
    return FALSE;
}
BOOL WINAPI UpdateWindow(HWND) {
    Log("UpdateWindow");
    return TRUE;
}
BOOL WINAPI GetMessageA(LPMSG m, HWND, UINT, UINT) {
    Log("GetMessageA");
    // An exhausted queue answers WM_QUIT with a zero wParam, so a message loop under test ends
    // with code 0 instead of spinning.
    if (state.messages.empty()) {
        std::memset(m, 0, sizeof *m);
        m->message = WM_QUIT;
        return FALSE;
    }
    *m = state.messages.front();
    state.messages.erase(state.messages.begin());
    // Zero is returned for WM_QUIT alone, as in the real call, and the message is still copied out
    // first so the caller can read its exit code from wParam.
    return m->message != WM_QUIT;
}
BOOL WINAPI TranslateMessage(const MSG *m) {
    Log("TranslateMessage(" + Num(m->message) + ")");
    return FALSE;
}
LRESULT WINAPI DispatchMessageA(const MSG *m) {
    Log("DispatchMessageA(" + Num(m->message) + ")");
    return 0;
}
LRESULT WINAPI DefWindowProcA(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    Log("DefWindowProcA(" + Num((long long)(uintptr_t)w) + "," + Num(msg) + "," + Num((long long)wp) + "," +
        Num((long long)lp) + ")");
    return state.defResult;
}
LRESULT WINAPI SendMessageA(HWND, UINT msg, WPARAM wp, LPARAM lp) {
    Log("SendMessageA(" + Num(msg) + "," + Num((long long)wp) + "," + Num((long long)lp) + ")");
    return 0;
}
void WINAPI PostQuitMessage(int code) { Log("PostQuitMessage(" + Num(code) + ")"); }
HDC WINAPI BeginPaint(HWND, LPPAINTSTRUCT p) {
    Log("BeginPaint");
    std::memset(p, 0, sizeof *p);
    p->hdc = paintDc;
    return paintDc;
}
BOOL WINAPI EndPaint(HWND, const PAINTSTRUCT *) {
    Log("EndPaint");
    return TRUE;
}
int WINAPI MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
    Log("MessageBoxA(" + Str(text) + "|" + Str(caption) + "|" + Num(type) + ")");
    return IDOK;
}
HICON WINAPI LoadIconA(HINSTANCE, LPCSTR name) { return reinterpret_cast<HICON>(0x5000 + (uintptr_t)name); }
HCURSOR WINAPI LoadCursorA(HINSTANCE, LPCSTR name) {
    return name == IDC_WAIT ? waitCursor : name == IDC_ARROW ? arrowCursor : nullptr;
}
HCURSOR WINAPI SetCursor(HCURSOR c) {
    Log(std::string("SetCursor(") + (c == waitCursor ? "wait" : c == arrowCursor ? "arrow" : "?") + ")");
    HCURSOR old = state.cursor;
    state.cursor = c;
    return old;
}
int WINAPI ShowCursor(BOOL show) {
    Log(std::string("ShowCursor(") + (show ? "TRUE" : "FALSE") + ")");
    // Keeps a display count as Windows does and returns the new value, so a balanced TRUE and
    // FALSE leave the count where it began.
    return show ? ++state.cursorCount : --state.cursorCount;
}

// GDI
HGDIOBJ WINAPI GetStockObject(int i) { return reinterpret_cast<HGDIOBJ>(0x6000 + (uintptr_t)i); }
int WINAPI GetDeviceCaps(HDC, int index) {
    Log("GetDeviceCaps(" +
        std::string(index == HORZRES   ? "HORZRES"
                    : index == VERTRES ? "VERTRES"
                                       : "?") +
        ")");
    return index == HORZRES ? state.horzRes : index == VERTRES ? state.vertRes : 0;
}
BOOL WINAPI DeleteDC(HDC) {
    Log("DeleteDC");
    return TRUE;
}

// KERNEL
DWORD WINAPI GetProfileStringA(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buffer, DWORD size) {
    Log("GetProfileStringA(" + Str(section) + "," + Str(key) + "," + Str(def) + "," + Num(size) + ")");
    const char *value = state.profileEntry ? state.profileEntry : def;
    size_t n = std::strlen(value);
    // Cuts to size - 1 characters to leave room for the terminator: a size of 80 keeps 79. The
    // size must be at least 1.
    if (n > size - 1) n = size - 1;
    std::memcpy(buffer, value, n);
    buffer[n] = '\0';
    return (DWORD)n;
}

// Printing
HDC WINAPI CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR port, const DEVMODEA *init) {
    Log("CreateDCA(" + Str(driver) + "|" + Str(device) + "|" + Str(port) + "|" + (init ? "init" : "null") +
        ")");
    return state.createDcFails ? nullptr : printerDc;
}
int WINAPI StartDocA(HDC, const DOCINFOA *d) {
    Log("StartDocA");
    state.docCbSize = d->cbSize;
    // The name is copied because the caller's buffer may be gone when the test looks; the output
    // pointer is kept as it came, so null can be told from the initial "unset".
    state.docName = d->lpszDocName ? d->lpszDocName : "(null)";
    state.docOutput = d->lpszOutput;
    return state.startDocResult;
}
int WINAPI StartPage(HDC) {
    Log("StartPage");
    return state.startPageResult;
}
int WINAPI EndPage(HDC) {
    Log("EndPage");
    return state.endPageResult;
}
int WINAPI EndDoc(HDC) {
    Log("EndDoc");
    return state.endDocResult;
}
