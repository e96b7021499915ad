// zvext-dialog: the file chooser the library's GetOpenFileName and
// GetSaveFileName run as a program of their own, so that a display lost while
// it is open ends this program (GTK cannot go on without its display), never
// the library's host.
//   zvext-dialog open|save [--parent PID] [--overwrite-prompt] [--owner XID]
//                [--title T] [--name N] [--filter-index K] -- DESCRIPTION PATTERNS ...
// With --parent, the dialog ends with that process (the host that asked).
// Texts are ANSI (Windows-1252). The chosen file's path goes to the standard
// output, ended by a NUL, with status 0; cancelled, status 1; no display to
// open, status 3; its host gone, 5; anything else is a failure.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <limits.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/cp1252.h"
#include "filepattern.h"

namespace {

using core::cp1252::FromUtf8Exact;
using zv::dialogs::PatternMatches;

struct Filter {
    std::vector<std::string> patterns;  // ANSI
};

gboolean MatchesFilter(const GtkFileFilterInfo *info, gpointer data) {
    const Filter *filter = static_cast<const Filter *>(data);
    std::string base;
    if (info->filename) {
        const char *slash = std::strrchr(info->filename, '/');
        base = slash ? slash + 1 : info->filename;
    } else if (info->display_name) {
        base = info->display_name;
    } else {
        return FALSE;
    }
    // A name the code page cannot spell is matched as the platform shows it,
    // its missing characters as '?'.
    std::string ansi = core::cp1252::FromUtf8(base);
    for (const std::string &pattern : filter->patterns)
        if (PatternMatches(pattern, ansi)) return TRUE;
    return FALSE;
}

GtkFileFilter *AddFilter(GtkFileChooser *chooser, const std::string &description, Filter *filter) {
    GtkFileFilter *made = gtk_file_filter_new();
    gtk_file_filter_set_name(made, core::cp1252::ToUtf8(description).c_str());
    gtk_file_filter_add_custom(made,
                               GtkFileFilterFlags(GTK_FILE_FILTER_FILENAME | GTK_FILE_FILTER_DISPLAY_NAME),
                               MatchesFilter, filter, nullptr);
    gtk_file_chooser_add_filter(chooser, made);
    return made;
}

void KeepAbove(GtkWidget *dialog, unsigned long owner) {
    GdkDisplay *display = gtk_widget_get_display(dialog);
    if (!owner || !GDK_IS_X11_DISPLAY(display)) return;
    gtk_widget_realize(dialog);
    XSetTransientForHint(gdk_x11_display_get_xdisplay(display),
                         gdk_x11_window_get_xid(gtk_widget_get_window(dialog)), owner);
}

void Refuse(GtkWidget *dialog, const char *text) {
    GtkWidget *message = gtk_message_dialog_new(GTK_WINDOW(dialog), GTK_DIALOG_MODAL, GTK_MESSAGE_WARNING,
                                                GTK_BUTTONS_OK, "%s", text);
    gtk_dialog_run(GTK_DIALOG(message));
    gtk_widget_destroy(message);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 2 || (std::strcmp(argv[1], "open") != 0 && std::strcmp(argv[1], "save") != 0)) {
        std::fprintf(stderr, "usage: zvext-dialog open|save [options] -- DESCRIPTION PATTERNS ...\n");
        return 2;
    }
    bool save = std::strcmp(argv[1], "save") == 0;
    bool overwritePrompt = false;
    unsigned long owner = 0;
    std::string title = save ? "Save As" : "Open", name;
    size_t filterIndex = 1;
    int i = 2;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        std::string a = argv[i];
        bool more = i + 1 < argc;
        if (a == "--overwrite-prompt")
            overwritePrompt = true;
        else if (a == "--parent" && more) {
            // Ends with its host, also one that died before this line.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != static_cast<pid_t>(std::strtol(argv[++i], nullptr, 10))) return 5;
        } else if (a == "--owner" && more)
            owner = std::strtoul(argv[++i], nullptr, 0);
        else if (a == "--title" && more)
            title = core::cp1252::ToUtf8(argv[++i]);
        else if (a == "--name" && more)
            name = core::cp1252::ToUtf8(argv[++i]);
        else if (a == "--filter-index" && more)
            filterIndex = std::strtoul(argv[++i], nullptr, 10);
        else {
            std::fprintf(stderr, "zvext-dialog: unknown argument %s\n", a.c_str());
            return 2;
        }
    }
    std::vector<std::string> descriptions;
    std::vector<Filter> filters;
    for (++i; i + 1 < argc; i += 2) {
        descriptions.push_back(argv[i]);
        Filter f;
        for (std::string &p : zv::dialogs::SplitPatterns(argv[i + 1])) f.patterns.push_back(p);
        filters.push_back(f);
    }
    filters.reserve(filters.size() + 1);  // the typed filter below keeps the addresses
    // An owner is an X window (on an X server or on Xwayland): only a dialog
    // on the same server can be kept above it. Without one GTK takes the
    // session's own display, Wayland where there is one.
    if (owner) gdk_set_allowed_backends("x11");
    if (!gtk_init_check(&argc, &argv)) return 3;

    GtkWidget *dialog = gtk_file_chooser_dialog_new(
        title.c_str(), nullptr, save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
        GTK_RESPONSE_CANCEL, save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser *chooser = GTK_FILE_CHOOSER(dialog);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    // The chooser's remembered size may exceed a small screen.
    gtk_window_set_default_size(GTK_WINDOW(dialog), 720, 480);
    gtk_window_resize(GTK_WINDOW(dialog), 720, 480);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, overwritePrompt);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    // The current directory, as the platform's dialogs start there.
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd)) gtk_file_chooser_set_current_folder(chooser, cwd);
    if (save && !name.empty()) gtk_file_chooser_set_current_name(chooser, name.c_str());

    std::vector<GtkFileFilter *> made;
    for (size_t k = 0; k < filters.size(); ++k)
        made.push_back(AddFilter(chooser, descriptions[k], &filters[k]));
    if (filterIndex >= 1 && filterIndex <= made.size())
        gtk_file_chooser_set_filter(chooser, made[filterIndex - 1]);
    KeepAbove(dialog, owner);

    Filter typed;
    GtkFileFilter *typedFilter = nullptr;
    int status = 1;
    while (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
        gchar *chosen = gtk_file_chooser_get_filename(chooser);
        if (!chosen) break;
        std::string path = chosen;
        g_free(chosen);
        std::string base = path.substr(path.rfind('/') + 1);
        if (zv::dialogs::IsPattern(base)) {
            // A typed pattern filters the list, in the folder typed with it.
            std::string folder = path.substr(0, path.rfind('/') + 1);
            gtk_file_chooser_set_current_folder(chooser, folder.c_str());
            std::optional<std::string> ansi = FromUtf8Exact(base);
            typed.patterns = {ansi ? *ansi : base};
            if (!typedFilter) typedFilter = AddFilter(chooser, ansi ? *ansi : base, &typed);
            gtk_file_filter_set_name(typedFilter, base.c_str());
            gtk_file_chooser_set_filter(chooser, typedFilter);
            if (save) gtk_file_chooser_set_current_name(chooser, "");
            continue;
        }
        if (!FromUtf8Exact(path)) {
            Refuse(dialog,
                   "The name has characters that Windows file names cannot hold here. Choose another.");
            continue;
        }
        std::fwrite(path.c_str(), 1, path.size() + 1, stdout);
        status = std::fflush(stdout) == 0 ? 0 : 4;
        break;
    }
    gtk_widget_destroy(dialog);
    while (gtk_events_pending()) gtk_main_iteration();
    return status;
}
