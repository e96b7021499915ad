// GetOpenFileName and GetSaveFileName as GTK 3 file choosers, modal to the
// owner window, answering with the chosen file's DOS-form full path.
#include <windows.h>

#include <fnmatch.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <limits.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/cp1252.h"
#include "files/dospath.h"
#include "windowhandles.h"
#include "x11display.h"

namespace {

struct Filter {
    std::string description;
    std::vector<std::string> patterns;  // each ready for fnmatch
};

// The record's list: pairs of texts ended by an empty description.
std::vector<Filter> ParseFilters(LPCSTR list) {
    std::vector<Filter> filters;
    if (!list) return filters;
    for (const char *p = list; *p;) {
        Filter f;
        f.description = p;
        p += std::strlen(p) + 1;
        std::string patterns = p;
        p += std::strlen(p) + 1;
        size_t start = 0;
        while (start <= patterns.size()) {
            size_t end = patterns.find(';', start);
            if (end == std::string::npos) end = patterns.size();
            std::string one = patterns.substr(start, end - start);
            one.erase(0, one.find_first_not_of(' '));
            one.erase(one.find_last_not_of(' ') + 1);
            // As under DOS, "*.*" takes names without an extension too.
            if (one == "*.*") one = "*";
            if (!one.empty()) f.patterns.push_back(core::cp1252::ToUtf8(one));
            start = end + 1;
        }
        filters.push_back(f);
    }
    return filters;
}

gboolean MatchesFilter(const GtkFileFilterInfo *info, gpointer data) {
    const Filter *filter = static_cast<const Filter *>(data);
    const char *name = info->display_name;
    std::string base;
    if (info->filename) {
        const char *slash = std::strrchr(info->filename, '/');
        base = slash ? slash + 1 : info->filename;
        name = base.c_str();
    }
    if (!name) return FALSE;
    for (const std::string &pattern : filter->patterns)
        if (fnmatch(pattern.c_str(), name, FNM_CASEFOLD) == 0) return TRUE;
    return FALSE;
}

bool Initialised() {
    static int state = -1;
    if (state < 0) {
        // GTK would find a display of its own; without ours there is none.
        state = zv::x11::Connection() && gtk_init_check(nullptr, nullptr) ? 1 : 0;
    }
    return state == 1;
}

void KeepAbove(GtkWidget *dialog, HWND owner) {
    Display *ours = zv::x11::Connection();
    Window ownerWindow = owner ? zv::windows::WindowOf(ours, owner) : None;
    if (ownerWindow == None) return;
    GdkDisplay *gdkDisplay = gtk_widget_get_display(dialog);
    if (!GDK_IS_X11_DISPLAY(gdkDisplay)) return;
    gtk_widget_realize(dialog);
    Display *theirs = gdk_x11_display_get_xdisplay(gdkDisplay);
    XSetTransientForHint(theirs, gdk_x11_window_get_xid(gtk_widget_get_window(dialog)), ownerWindow);
}

// No exception leaves it: running out of memory is the dialog's failure.
BOOL RunChooser(LPOPENFILENAME record, bool save) {
    try {
        if (!record || !record->lpstrFile || record->nMaxFile == 0 || !Initialised()) return FALSE;
        std::string title =
            record->lpstrTitle ? core::cp1252::ToUtf8(record->lpstrTitle) : (save ? "Save As" : "Open");
        GtkWidget *dialog = gtk_file_chooser_dialog_new(
            title.c_str(), nullptr, save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN,
            "_Cancel", GTK_RESPONSE_CANCEL, save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
        GtkFileChooser *chooser = GTK_FILE_CHOOSER(dialog);
        gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
        // The chooser's remembered size may exceed a small screen.
        gtk_window_set_default_size(GTK_WINDOW(dialog), 720, 480);
        gtk_window_resize(GTK_WINDOW(dialog), 720, 480);
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, (record->Flags & OFN_OVERWRITEPROMPT) != 0);
        gtk_file_chooser_set_local_only(chooser, TRUE);
        // The current directory, as the platform's dialogs start there.
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd)) gtk_file_chooser_set_current_folder(chooser, cwd);
        if (record->lpstrFile[0] != '\0') {
            std::string initial = core::cp1252::ToUtf8(record->lpstrFile);
            if (save) gtk_file_chooser_set_current_name(chooser, initial.c_str());
        }

        std::vector<Filter> filters = ParseFilters(record->lpstrFilter);
        std::vector<GtkFileFilter *> made;
        for (Filter &f : filters) {
            GtkFileFilter *filter = gtk_file_filter_new();
            gtk_file_filter_set_name(filter, core::cp1252::ToUtf8(f.description).c_str());
            gtk_file_filter_add_custom(
                filter, GtkFileFilterFlags(GTK_FILE_FILTER_FILENAME | GTK_FILE_FILTER_DISPLAY_NAME),
                MatchesFilter, &f, nullptr);
            gtk_file_chooser_add_filter(chooser, filter);
            made.push_back(filter);
        }
        DWORD index = record->nFilterIndex;
        if (index >= 1 && index <= made.size()) gtk_file_chooser_set_filter(chooser, made[index - 1]);

        KeepAbove(dialog, record->hwndOwner);
        BOOL ok = FALSE;
        if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
            gchar *chosen = gtk_file_chooser_get_filename(chooser);
            std::optional<std::string> dos = chosen ? zv::drives::PathToDosName(chosen) : std::nullopt;
            // A path that does not fit, or lies on no mapped drive, is the dialog's failure.
            if (dos && dos->size() < record->nMaxFile) {
                std::memcpy(record->lpstrFile, dos->c_str(), dos->size() + 1);
                size_t slash = dos->rfind('\\');
                size_t dot = dos->rfind('.');
                record->nFileOffset = static_cast<WORD>(slash + 1);
                record->nFileExtension =
                    static_cast<WORD>(dot != std::string::npos && dot > slash ? dot + 1 : dos->size());
                ok = TRUE;
            }
            g_free(chosen);
        }
        gtk_widget_destroy(dialog);
        while (gtk_events_pending()) gtk_main_iteration();
        return ok;
    } catch (...) {
        return FALSE;
    }
}

}  // namespace

BOOL WINAPI GetOpenFileName(LPOPENFILENAME record) { return RunChooser(record, false); }

BOOL WINAPI GetSaveFileName(LPOPENFILENAME record) { return RunChooser(record, true); }
