// A module's file name on Linux. The program's own path comes from /proc;
// so does, in DOS form, that of a process behind a window (the instance
// GetWindowWord gives); the layer keeps no path for other modules.
#include <windows.h>

#include <unistd.h>

#include <string>

#include "core/bounded.h"
#include "processes.h"

namespace {

// The target of /proc/self/exe, however long; empty when it cannot be read.
std::string ProgramPath() {
    std::string path(256, '\0');
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", &path[0], path.size());
        if (n <= 0) return {};
        if (static_cast<size_t>(n) < path.size()) {
            path.resize(static_cast<size_t>(n));
            return path;
        }
        path.resize(path.size() * 2);  // it may have been cut: read it again
    }
}

}  // namespace

// No exception leaves it: running out of memory answers as an unknown path.
int WINAPI GetModuleFileName(HINSTANCE instance, LPSTR buffer, int size) {
    try {
        if (!buffer || size <= 0) return 0;
        std::string path;
        if (instance == 0) {
            path = ProgramPath();
        } else if (pid_t pid = zv::processes::ProcessOfHandle(instance)) {
            path = zv::processes::ModulePath(pid).value_or("");
        } else {
            return 0;
        }
        if (path.empty()) return 0;
        size_t n = core::CopyText(path, buffer, static_cast<size_t>(size));
        return path.size() < static_cast<size_t>(size) ? static_cast<int>(n) : size;
    } catch (...) {
        return 0;
    }
}
