// Tasks on Linux: a window's task is its owning process. A task whose
// program holds a pseudo-terminal's master side (a terminal emulator) stands for
// the program in that terminal's foreground, as Windows 3.1's DOS-program
// tasks stand for the DOS program.
#include "win16/tasks.h"

#include "core/bounded.h"
#include "module/processes.h"
#include "toplevel.h"

using namespace zv;

namespace {

int CopyOut(const std::string &text, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    return static_cast<int>(core::CopyText(text, buffer, static_cast<size_t>(size)));
}

}  // namespace

// No exception leaves the C services: running out of memory answers as no task.
HTASK WINAPI GetWindowTask(HWND window) {
    try {
        return processes::HandleOfProcess(toplevel::ProcessOfWindow(window));
    } catch (...) {
        return 0;
    }
}

BOOL WINAPI IsWinOldApTask(HTASK task) {
    try {
        pid_t pid = processes::ProcessOfHandle(task);
        return pid > 0 && processes::TerminalForeground(pid) > 0;
    } catch (...) {
        return FALSE;
    }
}

int WINAPI ZvTaskProgramName(HTASK task, LPSTR buffer, int size) {
    try {
        pid_t foreground = processes::TerminalForeground(processes::ProcessOfHandle(task));
        std::optional<std::string> path = processes::ModulePath(foreground);
        return path ? CopyOut(*path, buffer, size) : 0;
    } catch (...) {
        return 0;
    }
}

int WINAPI ZvWindowModuleFileName(HWND window, LPSTR buffer, int size) {
    int n = GetModuleFileName(GetWindowWord(window, GWW_HINSTANCE), buffer, size);
    return n >= size ? size - 1 : n;
}
