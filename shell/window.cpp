/* The main window's procedure. */
#include "shell.h"
#include "vellum.h"

// Maps each message to one action through ChooseAction and carries it out. A size message stores
// the client size in these two globals, and the paint action hands them to PaintTestPage, so they
// hold zeros until the first size is recorded. ACTION_DEFAULT leaves the switch for
// DefWindowProcA.
int cxClient;
int cyClient;

static void RunPrintCommand(HWND window) {
    SetCursor(LoadCursorA(NULL, IDC_WAIT));
    ShowCursor(TRUE);
    BOOL printed = PrintTestPage(window);
    // ShowCursor changes a counter, so this call balances the TRUE above.
    ShowCursor(FALSE);
    SetCursor(LoadCursorA(NULL, IDC_ARROW));
    if (PrintFailureShown(printed))
        MessageBoxA(window, PrintFailureText, ProgramClassName, MB_OK | MB_ICONINFORMATION);
}

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    PAINTSTRUCT paint;
    HDC dc;

    switch (ChooseAction(message, wParam)) {
    case ACTION_QUIT: PostQuitMessage(0); return 0;
    case ACTION_RECORD_SIZE: ClientSizeFromLParam(lParam, &cxClient, &cyClient); return 0;
    case ACTION_PAINT:
        dc = BeginPaint(window, &paint);
        PaintTestPage(window, dc, cxClient, cyClient);
        EndPaint(window, &paint);
        return 0;
    case ACTION_PRINT: RunPrintCommand(window); return 0;
    case ACTION_EXIT: SendMessageA(window, WM_CLOSE, 0, 0); return 0;
    case ACTION_ABOUT: MessageBoxA(window, AboutText, ProgramClassName, MB_OK | MB_ICONINFORMATION); return 0;
    case ACTION_DEFAULT: break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
