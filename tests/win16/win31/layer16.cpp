// LAYER16, the test program of the Windows 3.1 side of the library's layer:
// it calls each operation the library uses (DOS drives, directory, date and
// time; KERNEL texts and profiles; USER strings, windows and keys;
// KEYBOARD) and writes what it got into the report file named on its
// command line ([layer] key=value), through the layer's own profile writer.
#include <windows.h>

#include <string.h>

#include "win16/clock.h"
#include "win16/drives.h"
#include "win16/tasks.h"

static char reportFile[160];

extern "C" uint16_t LayerPing(void) { return 1; }

static void Report(const char *key, const char *value) {
    WritePrivateProfileString(ZvNearToFar("layer"), ZvNearToFar(key), ZvNearToFar(value),
                              ZvNearToFar(reportFile));
}

static void ReportNumber(const char *key, int32_t value) {
    char text[12];
    char digits[12];
    uint32_t magnitude = value < 0 ? static_cast<uint32_t>(-value) : static_cast<uint32_t>(value);
    int16_t n = 0;
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    int16_t k = 0;
    if (value < 0) text[k++] = '-';
    while (n > 0) text[k++] = digits[--n];
    text[k] = '\0';
    Report(key, text);
}

static void Drives() {
    ReportNumber("drive", DosGetCurrentDrive());
    char directory[256];
    ReportNumber("cwd_ok", DosGetCurrentDirectory(0, directory, sizeof directory));
    Report("cwd", directory);
    char small[4];
    ReportNumber("cwd_small", DosGetCurrentDirectory(0, small, sizeof small));
    ReportNumber("no_drive", DosGetCurrentDirectory(17, directory, sizeof directory));
}

static void Clock() {
    struct dosdate_t date;
    struct dostime_t time;
    _dos_getdate(&date);
    _dos_gettime(&time);
    ReportNumber("year", date.year);
    ReportNumber("month", date.month);
    ReportNumber("day", date.day);
    ReportNumber("hour", time.hour);
    ReportNumber("minute", time.minute);
}

static void Texts(HINSTANCE instance) {
    char text[64] = "hello";
    ReportNumber("lstrlen", lstrlen(ZvNearToFar(text)));
    ReportNumber("lstrlen_null", lstrlen(LPCSTR()));
    lstrcpyn(ZvNearToFar(text), ZvNearToFar("abcdef"), 4);
    Report("lstrcpyn", text);
    strcpy(text, "abc\xe9z");
    AnsiUpper(ZvNearToFar(text));
    Report("ansiupper", text);
    ReportNumber("lstrcmpi", lstrcmpi(ZvNearToFar("SHIFT"), ZvNearToFar("shift")));
    ReportNumber("lstrcmpi_less", lstrcmpi(ZvNearToFar("alt"), ZvNearToFar("BKSP")) < 0);
    ReportNumber("loadstring", LoadString(instance, 1, ZvNearToFar(text), sizeof text));
    Report("loadstring_text", text);
    ReportNumber("loadstring_cut", LoadString(instance, 1, ZvNearToFar(text), 9));
    Report("loadstring_cut_text", text);
    ReportNumber("loadstring_missing", LoadString(instance, 7, ZvNearToFar(text), sizeof text));
    // Far texts read and written byte by byte, and moved along.
    LPSTR far = ZvNearToFar(text);
    strcpy(text, "xyz");
    ZvFarSet(ZvFarAdd(far, 1), 0, 'Y');
    char got[2] = {ZvFarGet(far, 1), '\0'};
    Report("far_byte", got);
    Report("far_text", text);
}

static void Profiles() {
    LPCSTR file = ZvNearToFar(reportFile);
    WritePrivateProfileString(ZvNearToFar("keys"), ZvNearToFar("Alpha"), ZvNearToFar("1"), file);
    WritePrivateProfileString(ZvNearToFar("keys"), ZvNearToFar("Beta"), ZvNearToFar("2"), file);
    char buffer[64];
    GetPrivateProfileString(ZvNearToFar("keys"), ZvNearToFar("Beta"), ZvNearToFar("none"),
                            ZvNearToFar(buffer), sizeof buffer, file);
    Report("profile_value", buffer);
    GetPrivateProfileString(ZvNearToFar("keys"), ZvNearToFar("Gamma"), ZvNearToFar("none"),
                            ZvNearToFar(buffer), sizeof buffer, file);
    Report("profile_default", buffer);
    memset(buffer, '#', sizeof buffer);
    GetPrivateProfileString(ZvNearToFar("keys"), LPCSTR(), ZvNearToFar(""), ZvNearToFar(buffer),
                            sizeof buffer, file);
    // The key list: names, each ended by a NUL, one more NUL after the last.
    for (int16_t i = 0; i + 1 < static_cast<int16_t>(sizeof buffer); ++i)
        if (buffer[i] == '\0' && buffer[i + 1] != '\0') buffer[i] = '|';
    Report("profile_keys", buffer);
}

static void Desktop(HINSTANCE instance) {
    HWND desktop = GetDesktopWindow();
    ReportNumber("desktop", IsWindow(desktop) != 0);
    ReportNumber("window0", IsWindow(0));
    ReportNumber("vkkeyscan_a", VkKeyScan('a') & 0xFF);
    ReportNumber("keystate_shift", static_cast<uint16_t>(GetKeyState(0x10)) & 0x8000);
    int16_t windows = 0;
    for (HWND w = GetWindow(desktop, GW_CHILD); w && windows < 1000; w = GetWindow(w, GW_HWNDNEXT)) ++windows;
    ReportNumber("toplevel_walk", windows >= 0);
    char name[256];
    ReportNumber("task_is_dos", IsWinOldApTask(GetWindowTask(desktop)) != 0);
    ReportNumber("module_name", ZvWindowModuleFileName(desktop, name, sizeof name) >= 0);
    // The program's own module, by its instance.
    GetModuleFileName(instance, ZvNearToFar(name), sizeof name);
    Report("own_module", name);
}

extern "C" uint16_t Win16WinMain(uint16_t instance, uint16_t, FarPointer commandLine, uint16_t) {
    uint16_t n = 0;
    for (; n < sizeof reportFile - 1; ++n)
        if ((reportFile[n] = ZvFarGet(LPCSTR(commandLine), n)) == '\0') break;
    reportFile[n] = '\0';
    Drives();
    Clock();
    Texts(instance);
    Profiles();
    Desktop(instance);
    Report("done", "1");
    return 0;
}
