// GetOpenFileName and GetSaveFileName: the file chooser runs as a program of
// its own (zvext-dialog, in the folder zvext/ beside the library), which the
// call starts and waits for. GTK ends its process when the display goes
// away; so that a lost display cancels the dialog instead of ending the
// host, that process is not the host's. It opens on an X display or on a
// Wayland compositor alone. The answer is the chosen file's DOS-form full
// path.
#include <windows.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <limits.h>
#include <stdlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "files/dospath.h"
#include "waylandclients.h"
#include "windowhandles.h"
#include "x11display.h"

extern char **environ;

namespace {

// The helper beside the library that holds this code, found when the
// library loads: the name it was loaded by may be relative to the folder
// the host was in then, which the host may leave later.
char helperPath[PATH_MAX];

__attribute__((constructor)) void FindHelper() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void *>(&FindHelper), &info) || !info.dli_fname) return;
    char self[PATH_MAX];
    if (!realpath(info.dli_fname, self)) return;
    std::string dir(self, std::strrchr(self, '/') - self);
    std::string path = dir + "/zvext/zvext-dialog";
    if (path.size() < sizeof helperPath) std::memcpy(helperPath, path.c_str(), path.size() + 1);
}

// A broken install must not look like a cancelled dialog: the first
// failure of the helper itself is said on stderr, once for the process.
void SayBroken(const std::string &why) {
    static bool said = false;
    if (said) return;
    said = true;
    std::fprintf(stderr, "zvext: the file dialog program %s %s; the file dialogs answer -1\n",
                 helperPath[0] ? helperPath : "zvext/zvext-dialog", why.c_str());
}

// The record's filter list: pairs of texts ended by an empty description.
void AddFilters(LPCSTR list, std::vector<std::string> &args) {
    if (!list) return;
    for (const char *p = list; *p;) {
        args.emplace_back(p);
        p += std::strlen(p) + 1;
        args.emplace_back(p);
        p += std::strlen(p) + 1;
    }
}

// Runs the helper and reads the path it answers; false when it was
// cancelled, failed or could not start.
bool RunHelper(const std::vector<std::string> &args, std::string &path) {
    std::string helper = helperPath;
    if (helper.empty()) {
        SayBroken("cannot be found beside the library");
        return false;
    }
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(helper.c_str()));
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, helper.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        SayBroken(std::string("cannot run (") + std::strerror(spawned) + ")");
        return false;
    }
    std::string answer;
    char chunk[4096];
    for (;;) {
        ssize_t n = read(out[0], chunk, sizeof chunk);
        if (n > 0) {
            answer.append(chunk, static_cast<size_t>(n));
            if (answer.size() > 65536) break;  // no path is this long
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    close(out[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    // Cancelled is 1, no display the program can open 3, its host gone 5;
    // anything else is the program's own failure.
    if (WIFSIGNALED(status) && WTERMSIG(status) != SIGTERM)
        SayBroken(std::string("ended by signal ") + std::to_string(WTERMSIG(status)));
    else if (WIFEXITED(status) && WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 1 &&
             WEXITSTATUS(status) != 3 && WEXITSTATUS(status) != 5)
        SayBroken("failed with status " + std::to_string(WEXITSTATUS(status)));
    size_t end = answer.find('\0');
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || end == std::string::npos) return false;
    path = answer.substr(0, end);
    return true;
}

// No exception leaves it: running out of memory is the dialog's failure.
BOOL RunChooser(LPOPENFILENAME record, bool save) {
    try {
        if (!record || !record->lpstrFile || record->nMaxFile == 0) return FALSE;
        if (!zv::x11::Connection() && !zv::wayland::DisplayReachable()) return FALSE;
        std::vector<std::string> args{save ? "save" : "open", "--parent", std::to_string(getpid())};
        if (record->Flags & OFN_OVERWRITEPROMPT) args.emplace_back("--overwrite-prompt");
        xcb_window_t owner = record->hwndOwner && zv::x11::Current()
                                 ? zv::windows::WindowOf(record->hwndOwner)
                                 : xcb_window_t{XCB_WINDOW_NONE};
        if (owner != XCB_WINDOW_NONE) args.insert(args.end(), {"--owner", std::to_string(owner)});
        if (record->lpstrTitle) args.insert(args.end(), {"--title", record->lpstrTitle});
        if (save && record->lpstrFile[0] != '\0') args.insert(args.end(), {"--name", record->lpstrFile});
        args.insert(args.end(), {"--filter-index", std::to_string(record->nFilterIndex), "--"});
        AddFilters(record->lpstrFilter, args);

        std::string chosen;
        if (!RunHelper(args, chosen)) return FALSE;
        std::optional<std::string> dos = zv::drives::PathToDosName(chosen);
        // A path that does not fit, or lies on no mapped drive, is the dialog's failure.
        if (!dos || dos->size() >= record->nMaxFile) return FALSE;
        std::memcpy(record->lpstrFile, dos->c_str(), dos->size() + 1);
        size_t slash = dos->rfind('\\');
        size_t dot = dos->rfind('.');
        record->nFileOffset = static_cast<WORD>(slash + 1);
        record->nFileExtension =
            static_cast<WORD>(dot != std::string::npos && dot > slash ? dot + 1 : dos->size());
        return TRUE;
    } catch (...) {
        return FALSE;
    }
}

}  // namespace

BOOL WINAPI GetOpenFileName(LPOPENFILENAME record) { return RunChooser(record, false); }

BOOL WINAPI GetSaveFileName(LPOPENFILENAME record) { return RunChooser(record, true); }
