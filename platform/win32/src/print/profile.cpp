#include "profile.h"

#include <windows.h>

#include "core/bounded.h"
#include "core/inifile.h"
#include "core/profile_read.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/stat.h>

#include "cups.h"
#include "failure.h"

namespace win32 {

namespace {

bool IsFile(const std::string &path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string ProfileFilePath() {
    const char *configured = std::getenv("SIZEPROBE_WIN_INI");
    if (configured != nullptr) return IsFile(configured) ? std::string(configured) : std::string();
    std::string home;
    if (const char *config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        home = std::string(config) + "/sizeprobe/win.ini";
    else if (const char *h = std::getenv("HOME"); h && *h)
        home = std::string(h) + "/.config/sizeprobe/win.ini";
    if (IsFile(home)) return home;
    if (IsFile("/etc/sizeprobe/win.ini")) return "/etc/sizeprobe/win.ini";
    return std::string();
}

}  // namespace win32

using namespace win32;

DWORD WINAPI GetProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size) {
    if (buffer == nullptr || size == 0) return 0;
    // win.ini is read by the same INI engine as the private profiles.
    std::string text;
    std::string path = ProfileFilePath();
    if (!path.empty()) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream read;
        read << in.rdbuf();
        text = core::ini::ProfileText(read.str());
    }
    if (std::optional<size_t> n = core::ini::CopyProfileEntry(text, section, key, buffer, size))
        return DWORD(*n);
    if (core::ini::SameName("windows", section) && core::ini::SameName("device", key)) {
        std::string why;
        std::string entry = CupsDefaultPrinterEntry(&why);
        if (!entry.empty()) return DWORD(core::CopyText(entry, buffer, size));
        // Asked for by the programs' Print only: the job fails for this.
        std::string where = path.empty() ? std::string(
                                               "no profile file (SIZEPROBE_WIN_INI, "
                                               "~/.config/sizeprobe/win.ini, /etc/sizeprobe/win.ini)")
                                         : "no [windows] device entry in " + path;
        ReportPrintFailure("no default printer: %s, and no CUPS default destination: %s", where.c_str(),
                           why.c_str());
    }
    return DWORD(core::ini::CopyProfileDefault(defaultValue, buffer, size));
}
