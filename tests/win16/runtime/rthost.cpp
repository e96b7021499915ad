// RTHOST, the runtime's test program. With a report file as its command
// line it loads RTDLL, drives each of its exports and writes what it saw
// to the report ([rthost] key=value); with "second REPORT" it is the
// second task that RTDLL's held call starts, and reports the answer its
// own call into RTDLL got. The report is how a 16-bit program tells the
// test anything: Wine does not pass its exit code on.
#include "rtcommon.h"

WIN16_IMPORT(KERNEL, LOADLIBRARY);
WIN16_IMPORT(KERNEL, FREELIBRARY);
WIN16_IMPORT(KERNEL, GETPROCADDRESS);
WIN16_IMPORT(KERNEL, GETMODULEHANDLE);
WIN16_IMPORT(KERNEL, WRITEPRIVATEPROFILESTRING);
WIN16_IMPORT(COMMDLG, COMMDLGEXTENDEDERROR);

static char g_report[160];
static FarPointer g_nest;
static FarPointer g_self;

// Every answer is a word (AX): what DX held beside it is dropped.
static void Report(const char *key, uint32_t answer) {
    uint16_t value = static_cast<uint16_t>(answer);
    char text[12];
    Decimal(value, text);
    CallWords().Text("rthost").Text(key).Text(text).Text(g_report).Call(
        Win16Import_WRITEPRIVATEPROFILESTRING);
}

static void ReportText(const char *key, const char *text) {
    CallWords().Text("rthost").Text(key).Text(text).Text(g_report).Call(
        Win16Import_WRITEPRIVATEPROFILESTRING);
}

static FarPointer Procedure(uint16_t module, const char *name) {
    return Win16ResultPointer(CallWords().W(module).Text(name).Call(Win16Import_GETPROCADDRESS));
}

static FarPointer ProcedureByOrdinal(uint16_t module, uint16_t ordinal) {
    return Win16ResultPointer(CallWords().W(module).W(0).W(ordinal).Call(Win16Import_GETPROCADDRESS));
}

static bool Same(FarPointer a, FarPointer b) { return a.selector == b.selector && a.offset == b.offset; }

// The callback RTNEST calls while its own call is open: it calls in again.
extern "C" uint16_t HostBack(uint16_t depth) {
    return static_cast<uint16_t>(CallWords().P(g_self).W(depth).Call(g_nest));
}

static FarPointer g_deep, g_selfDeep;

// RTDEEP's callback: enters it again one level deeper.
extern "C" uint16_t HostDeep(uint16_t level) {
    return static_cast<uint16_t>(CallWords().P(g_selfDeep).W(level).Call(g_deep));
}

static uint16_t Second(uint16_t library) {
    FarPointer ping = Procedure(library, "RTPING");
    uint16_t answer = static_cast<uint16_t>(CallWords().Call(ping));
    CallWords().W(library).Call(Win16Import_FREELIBRARY);
    Report("second", answer);
    return 0;
}

extern "C" uint16_t Win16WinMain(uint16_t, uint16_t, FarPointer commandLine, uint16_t) {
    char line[160];
    uint16_t n = 0;
    for (; n < sizeof line - 1; ++n)
        if ((line[n] = static_cast<char>(Win16FarReadByte(commandLine, n))) == 0) break;
    line[n] = 0;
    bool second = n > 7 && line[0] == 's' && line[6] == ' ';
    const char *report = second ? line + 7 : line;
    for (n = 0; report[n] && n < sizeof g_report - 1; ++n) g_report[n] = report[n];
    g_report[n] = 0;

    // The program holds COMMDLG itself. Wine 8 hangs in FreeLibrary when the
    // library's free unloads COMMDLG after a second task had the library
    // loaded (measured: without the second task, or with COMMDLG held here,
    // FreeLibrary returns).
    CallWords().Call(Win16Import_COMMDLGEXTENDEDERROR);
    uint16_t library = static_cast<uint16_t>(CallWords().Text("RTDLL.DLL").Call(Win16Import_LOADLIBRARY));
    if (second) return Second(library);
    Report("loaded", library >= 32);
    if (library < 32) return 1;
    Report("started", CallWords().Call(Procedure(library, "RTSTARTED")));
    Report("libc", CallWords().Call(Procedure(library, "RTLIBC")));
    Report("modules", CallWords().Call(Procedure(library, "RTMODULES")));

    // Exports by name and by ordinal are the same procedure.
    FarPointer reverse = Procedure(library, "RTREVERSE");
    Report("byordinal", Same(reverse, ProcedureByOrdinal(library, 2)) && reverse.selector != 0);

    char text[16] = "abcdef";
    Report("reverse", CallWords().P(Win16NearToFar(text)).W(6).Call(reverse));
    ReportText("reversed", text);

    // A null far pointer and a selector nobody allocated: read as zeros, no fault.
    Report("nullreverse", CallWords().W(0).W(0).W(6).Call(reverse));
    Report("badreverse", CallWords().W(0xFFF7).W(0).W(6).Call(reverse));

    g_nest = Procedure(library, "RTNEST");
    g_self = Procedure(static_cast<uint16_t>(CallWords().Text("RTHOST").Call(Win16Import_GETMODULEHANDLE)),
                       "HOSTBACK");
    Report("nest", CallWords().P(g_self).W(3).Call(g_nest));

    // The test wrote [rtdll] value= into the report before the run.
    // Nested until the private stack has too little room left: refused, not
    // overrun, and everything works afterwards.
    g_deep = Procedure(library, "RTDEEP");
    g_selfDeep = Procedure(
        static_cast<uint16_t>(CallWords().Text("RTHOST").Call(Win16Import_GETMODULEHANDLE)), "HOSTDEEP");
    Report("deep", CallWords().P(g_selfDeep).W(1).Call(g_deep));

    char value[64];
    Report("profile",
           CallWords().Text(g_report).P(Win16NearToFar(value)).Call(Procedure(library, "RTPROFILE")));
    ReportText("profiletext", value);

    FarPointer string = Procedure(library, "RTSTRING");
    Report("string1", CallWords().P(Win16NearToFar(value)).W(1).Call(string));
    ReportText("string1text", value);
    Report("string17", CallWords().P(Win16NearToFar(value)).W(17).Call(string));
    ReportText("string17text", value);

    char dialogTexts[64];
    Report("dialog", CallWords().P(Win16NearToFar(dialogTexts)).Call(Procedure(library, "RTDIALOG")));
    ReportText("dialoglabel", dialogTexts);
    ReportText("dialogcaption", dialogTexts + 32);

    uint16_t dos[4] = {};
    Report("doscarry", CallWords().P(Win16NearToFar(dos)).Call(Procedure(library, "RTDOS")));
    Report("dosdrive", dos[0]);
    Report("dosyear", dos[1]);
    Report("dosmonth", dos[2]);
    Report("dosday", dos[3]);

    CallWords().Text(g_report).Call(Procedure(library, "RTSETLOG"));
    char command[200] = "RTHOST.EXE second ";
    uint16_t c = NearLength(command);
    for (n = 0; g_report[n] && c < sizeof command - 1; ++n) command[c++] = g_report[n];
    command[c] = 0;
    Report("held", CallWords().Text(command).Call(Procedure(library, "RTHOLD")));
    // After the held call, the same call goes through.
    Report("ping", CallWords().Call(Procedure(library, "RTPING")));

    CallWords().W(library).Call(Win16Import_FREELIBRARY);
    Report("done", 1);
    return 0;
}
