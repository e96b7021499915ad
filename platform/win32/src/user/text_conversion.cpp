// ANSI (Windows-1252) text to UTF-8 for GTK, and back.
#include "windows_internal.h"

namespace win32 {

std::string AnsiToUtf8(const char *text) {
    if (text == nullptr) return std::string();
    gchar *converted = g_convert(text, -1, "UTF-8", "WINDOWS-1252", nullptr, nullptr, nullptr);
    if (converted == nullptr) {
        std::string ascii;
        for (const char *p = text; *p; ++p) ascii.push_back((unsigned char)*p < 0x80 ? *p : '?');
        return ascii;
    }
    std::string s(converted);
    g_free(converted);
    return s;
}

std::string Utf8ToAnsi(const char *text) {
    if (text == nullptr) return std::string();
    gchar *converted =
        g_convert_with_fallback(text, -1, "WINDOWS-1252", "UTF-8", "?", nullptr, nullptr, nullptr);
    if (converted == nullptr) return std::string(text);
    std::string s(converted);
    g_free(converted);
    return s;
}

}  // namespace win32
