// Message boxes: modal GTK dialogs with the caption as title, the text's
// lines, the icon the style asks for and its buttons.
#include "events.h"
#include "windows_internal.h"

#include <string>

namespace win32 {

namespace {

// An underscore in a label marks the GTK mnemonic. The id serves as the dialog's response and as
// MessageBoxA's result; ids are positive, so they cannot be mistaken for GTK's own negative
// responses.
struct Button {
    const char *label;
    int id;
};

// The buttons of each MB_TYPEMASK value, the default first.
int ButtonsFor(UINT type, Button out[3]) {
    switch (type & MB_TYPEMASK) {
    case 1:
        out[0] = {"OK", IDOK};
        out[1] = {"Cancel", IDCANCEL};
        return 2;
    case 2:
        out[0] = {"_Abort", 3};
        out[1] = {"_Retry", 4};
        out[2] = {"_Ignore", 5};
        return 3;
    case 3:
        out[0] = {"_Yes", IDYES};
        out[1] = {"_No", IDNO};
        out[2] = {"Cancel", IDCANCEL};
        return 3;
    case 4:
        out[0] = {"_Yes", IDYES};
        out[1] = {"_No", IDNO};
        return 2;
    case 5:
        out[0] = {"_Retry", 4};
        out[1] = {"Cancel", IDCANCEL};
        return 2;
    // Type 0 and the values not listed above get a single OK, so there is at least one button and
    // out[0] is filled whatever the type.
    default: out[0] = {"OK", IDOK}; return 1;
    }
}

// Returns the themed icon's name, or null for a box without an image; *label is set on every path
// because the event log prints it.
const char *IconFor(UINT type, const char **label) {
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: *label = "error"; return "dialog-error";
    case MB_ICONQUESTION: *label = "question"; return "dialog-question";
    case MB_ICONEXCLAMATION: *label = "warning"; return "dialog-warning";
    case MB_ICONINFORMATION: *label = "information"; return "dialog-information";
    default: *label = "none"; return nullptr;
    }
}

// Keeps a text of several lines on one line of the event log: a line feed becomes a backslash and
// an n. The text must not be null, which MessageBoxA sees to first.
std::string Escaped(const char *text) {
    std::string s;
    for (const char *p = text; *p; ++p) {
        if (*p == '\n')
            s += "\\n";
        else if (*p == '\r')
            s += "\\r";
        else
            s.push_back(*p);
    }
    return s;
}

}  // namespace

}  // namespace win32

using namespace win32;

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    if (text == nullptr) text = "";
    if (caption == nullptr) caption = "Error";
    Button buttons[3];
    int count = ButtonsFor(type, buttons);
    const char *iconLabel;
    const char *icon = IconFor(type, &iconLabel);
    // The log's button list leaves out the mnemonic marks and joins the labels with a plus sign:
    // type 4 gives Yes+No.
    std::string buttonList;
    for (int i = 0; i < count; ++i) {
        if (i) buttonList += "+";
        for (const char *p = buttons[i].label; *p; ++p)
            if (*p != '_') buttonList.push_back(*p);
    }
    // Logged before the display is looked for, so a run without one still records the box it would
    // have shown; such a run then gets 0, which is no button's id.
    LogEvent("messagebox caption=%s icon=%s buttons=%s text=%s", caption, iconLabel, buttonList.c_str(),
             Escaped(text).c_str());

    if (gdk_display_get_default() == nullptr) return 0;

    Window *w = FindWindowRecord(owner);
    GtkWidget *dialog = gtk_dialog_new();
    gtk_window_set_title(GTK_WINDOW(dialog), AnsiToUtf8(caption).c_str());
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(dialog), TRUE);
    // An owner with a toplevel keeps the dialog above it and centred on it; a null or unknown
    // owner leaves the box centred on the screen.
    if (w && w->top) {
        gtk_window_set_transient_for(GTK_WINDOW(dialog), GTK_WINDOW(w->top));
        gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER_ON_PARENT);
    } else {
        gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    }

    GtkWidget *row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
    gtk_container_set_border_width(GTK_CONTAINER(row), 12);
    if (icon != nullptr) {
        GtkWidget *image = gtk_image_new_from_icon_name(icon, GTK_ICON_SIZE_DIALOG);
        gtk_widget_set_valign(image, GTK_ALIGN_START);
        gtk_box_pack_start(GTK_BOX(row), image, FALSE, FALSE, 0);
    }
    GtkWidget *label = gtk_label_new(AnsiToUtf8(text).c_str());
    gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
    gtk_box_pack_start(GTK_BOX(row), label, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), row, TRUE, TRUE, 0);

    GtkWidget *first = nullptr;
    for (int i = 0; i < count; ++i) {
        GtkWidget *b = gtk_dialog_add_button(GTK_DIALOG(dialog), buttons[i].label, buttons[i].id);
        if (i == 0) first = b;
    }
    // Enter answers with the first button, so the order in ButtonsFor decides the default. The
    // focus moves to it only once the dialog's widgets are shown.
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), buttons[0].id);
    gtk_widget_show_all(dialog);
    if (first) gtk_widget_grab_focus(first);

    // While this count is above 0 the owner's close button is ignored. It is a count and not a
    // flag because boxes with the same owner can nest.
    if (w) w->modal++;
    int response = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    // gtk_dialog_run runs a main loop in which the owner may be destroyed, so the record is looked
    // up again and the old pointer is not used.
    if ((w = FindWindowRecord(owner)) != nullptr) w->modal--;

    if (response < 0) {
        // Closed without a button: the box's Cancel, or OK when it has only OK.
        response = IDOK;
        for (int i = 0; i < count; ++i)
            if (buttons[i].id == IDCANCEL) response = IDCANCEL;
    }
    LogEvent("messagebox closed caption=%s result=%d", caption, response);
    return response;
}
