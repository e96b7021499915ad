// The program behind a window on Win32: the window's process and its image
// name. Win32 runs no DOS programs under a task of their own, so no task is
// a terminal task here.
#include "win16/tasks.h"

#include "core/bounded.h"

BOOL WINAPI IsWinOldApTask(ZvTask) { return FALSE; }

int WINAPI ZvTaskProgramName(ZvTask, LPSTR buffer, int size) {
    if (buffer && size > 0) buffer[0] = '\0';
    return 0;
}

int WINAPI ZvWindowModuleFileName(HWND window, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = '\0';
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid == 0) return 0;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) return 0;
    char path[MAX_PATH];
    DWORD length = sizeof path;
    int n = 0;
    if (QueryFullProcessImageNameA(process, 0, path, &length)) {
        n = (int)core::CopyText(std::string_view(path, length), buffer, (size_t)size);
    }
    CloseHandle(process);
    return n;
}
