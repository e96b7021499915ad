// RTDLL, the runtime's test library: each export exercises one thing the
// runtime promises (far texts read and written, a nested entry from a
// callback, calls into KERNEL and USER, its own string table, a refusal to
// a second task) and answers what it saw.
#include <stddef.h>

#include "rtcommon.h"

WIN16_IMPORT(KERNEL, GETPRIVATEPROFILESTRING);
WIN16_IMPORT(KERNEL, WRITEPRIVATEPROFILESTRING);
WIN16_IMPORT(KERNEL, WINEXEC);
WIN16_IMPORT(KERNEL, YIELD);
WIN16_IMPORT(USER, LOADSTRING);
WIN16_IMPORT(USER, GETTICKCOUNT);
WIN16_IMPORT(USER, CREATEDIALOGPARAM);
WIN16_IMPORT(USER, GETDLGITEMTEXT);
WIN16_IMPORT(USER, GETWINDOWTEXT);
WIN16_IMPORT(USER, DESTROYWINDOW);
WIN16_IMPORT(USER, SENDDLGITEMMESSAGE);
WIN16_IMPORT(USER, LOADICON);
WIN16_IMPORT(KEYBOARD, VKKEYSCAN);
WIN16_IMPORT(COMMDLG, COMMDLGEXTENDEDERROR);

static uint16_t g_instance;
static char g_log[160];
// Where each open RtNest call's frame lies, outermost first.
static uintptr_t g_frames[8];
// A static constructor's mark: the runtime runs them before Win16LibMain.
struct Constructed {
    uint16_t value;
    Constructed() : value(0x5A5A) {}
};
static Constructed g_constructed;
static uint16_t g_pings;

static void Log(const char *key, uint32_t value) {
    if (!g_log[0]) return;
    char text[12];
    Decimal(value, text);
    CallWords().Text("rtdll").Text(key).Text(text).Text(g_log).Call(Win16Import_WRITEPRIVATEPROFILESTRING);
}

// What Win16LibMain saw: 1 when it ran with the data segment the loader
// gave, the heap size of the header and the static constructor already run.
static uint16_t g_started;

extern "C" uint16_t Win16LibMain(uint16_t instance, uint16_t dataSegment, uint16_t heapSize, FarPointer) {
    g_instance = instance;
    g_started =
        dataSegment == Win16DataSelector() && heapSize == 1024 && g_constructed.value == 0x5A5A ? 1 : 0;
    return g_started;
}

// (Wine loads a library whose LibMain answers 0, so the host asks.)
extern "C" uint16_t RtStarted() { return g_started; }

extern "C" uint16_t RtWep(uint16_t) {
    Log("wep", 1);
    return 1;
}

// Reverses the n bytes at text in place; answers n.
extern "C" uint16_t RtReverse(FarPointer text, uint16_t n) {
    char buffer[64];
    if (n > sizeof buffer) return 0xFFFF;
    Win16FarRead(buffer, text, n);
    for (uint16_t i = 0; i < n; ++i) Win16FarWriteByte(text, i, static_cast<uint8_t>(buffer[n - 1 - i]));
    return n;
}

// Calls back (depth - 1) while depth > 0; the host's callback calls in
// again. Answers the number of levels whose frame lay below the one that
// called back, plus one for itself: depth + 1 when every entry nested
// lower on the private stack.
extern "C" uint16_t RtNest(FarPointer callback, uint16_t depth) {
    volatile char here = 0;
    if (depth >= 8) return 0;
    g_frames[depth] = reinterpret_cast<uintptr_t>(&here);
    if (depth == 0) return 1;
    uint16_t inner = static_cast<uint16_t>(CallWords().W(static_cast<uint16_t>(depth - 1)).Call(callback));
    bool lower = g_frames[depth - 1] < g_frames[depth];
    return lower && inner ? static_cast<uint16_t>(inner + 1) : 0;
}

// [rtdll] value= of the profile file; the text goes to out (64 bytes).
extern "C" uint16_t RtProfile(FarPointer file, FarPointer out) {
    char name[128], value[64];
    uint16_t n = 0;
    for (; n < sizeof name - 1; ++n)
        if ((name[n] = static_cast<char>(Win16FarReadByte(file, n))) == 0) break;
    name[n] = 0;
    uint16_t got = static_cast<uint16_t>(CallWords()
                                             .Text("rtdll")
                                             .Text("value")
                                             .Text("missing")
                                             .P(Win16NearToFar(value))
                                             .W(sizeof value)
                                             .Text(name)
                                             .Call(Win16Import_GETPRIVATEPROFILESTRING));
    Win16FarWrite(out, value, static_cast<uint16_t>(got + 1));
    return got;
}

// Text id of the library's own string table into out (64 bytes).
extern "C" uint16_t RtString(FarPointer out, uint16_t id) {
    char text[64];
    uint16_t got = static_cast<uint16_t>(
        CallWords().W(g_instance).W(id).P(Win16NearToFar(text)).W(sizeof text).Call(Win16Import_LOADSTRING));
    Win16FarWrite(out, text, static_cast<uint16_t>(got + 1));
    return got;
}

// The report file that WEP and the held call write to.
extern "C" uint16_t RtSetLog(FarPointer file) {
    uint16_t n = 0;
    for (; n < sizeof g_log - 1; ++n)
        if ((g_log[n] = static_cast<char>(Win16FarReadByte(file, n))) == 0) break;
    g_log[n] = 0;
    return n;
}

// Starts the command line as a second task and yields until that task has
// written its answer ([rthost] second= of the report) or 20 seconds have
// passed. The second task calls RTPING, which must be refused while this
// call is open. Answers how many pings got through (0 is right).
extern "C" uint16_t RtHold(FarPointer commandLine) {
    g_pings = 0;
    uint16_t started = static_cast<uint16_t>(CallWords().P(commandLine).W(0).Call(Win16Import_WINEXEC));
    Log("winexec", started);
    uint32_t begin = CallWords().Call(Win16Import_GETTICKCOUNT);
    for (;;) {
        char answer[8];
        uint16_t got = static_cast<uint16_t>(CallWords()
                                                 .Text("rthost")
                                                 .Text("second")
                                                 .Text("")
                                                 .P(Win16NearToFar(answer))
                                                 .W(sizeof answer)
                                                 .Text(g_log)
                                                 .Call(Win16Import_GETPRIVATEPROFILESTRING));
        if (got > 0 || CallWords().Call(Win16Import_GETTICKCOUNT) - begin > 20000) break;
        CallWords().Call(Win16Import_YIELD);
    }
    return g_pings;
}

extern "C" uint16_t RtPing() { return static_cast<uint16_t>(++g_pings); }

// Through DOS (INT 21h): the current drive (0 = A:) and today's date, as
// out[0] drive, out[1] year, out[2] month, out[3] day (four words).
extern "C" uint16_t RtDos(FarPointer out) {
    Win16DosRegisters r = {};
    r.ax = 0x1900;
    Win16DosCall(&r);
    uint16_t answer[4] = {static_cast<uint16_t>(r.ax & 0xFF), 0, 0, 0};
    r = {};
    r.ax = 0x2A00;
    Win16DosCall(&r);
    answer[1] = r.cx;
    answer[2] = static_cast<uint16_t>(r.dx >> 8);
    answer[3] = static_cast<uint16_t>(r.dx & 0xFF);
    Win16FarWrite(out, answer, sizeof answer);
    return r.carry;
}

static uint16_t g_initDialogs;
WIN16_DECLARE_CALLBACK(RTDLGPROC);

// The test dialog's procedure: USER calls it while RtDialog's call is open.
extern "C" uint16_t RtDialogProc(uint16_t, uint16_t message, uint16_t, FarPointer) {
    if (message != 0x0110) return 0;  // WM_INITDIALOG
    ++g_initDialogs;
    return 1;
}

// Makes the dialog TESTBOX of the library's resources and reads back its
// control's text and its caption into out (two texts of 32 bytes). Answers
// 1 for the dialog made, plus 2 for each WM_INITDIALOG its procedure saw,
// plus 8 when its icon control holds an icon and 16 when LoadIcon finds the
// library's icon by name.
extern "C" uint16_t RtDialog(FarPointer out) {
    g_initDialogs = 0;
    // The procedure is a callback of the module: entry glue, no export.
    FarPointer procedure = WIN16_CALLBACK(RTDLGPROC);
    uint16_t dialog = static_cast<uint16_t>(CallWords()
                                                .W(g_instance)
                                                .Text("TESTBOX")
                                                .W(0)
                                                .P(procedure)
                                                .W(0)
                                                .W(0)
                                                .Call(Win16Import_CREATEDIALOGPARAM));
    char texts[64] = {};
    uint16_t answer = 0;
    if (static_cast<uint16_t>(CallWords().W(g_instance).Text("RTICON").Call(Win16Import_LOADICON)))
        answer += 16;
    if (dialog) {
        CallWords().W(dialog).W(100).P(Win16NearToFar(texts)).W(32).Call(Win16Import_GETDLGITEMTEXT);
        CallWords().W(dialog).P(Win16NearToFar(texts + 32)).W(32).Call(Win16Import_GETWINDOWTEXT);
        // STM_GETICON
        if (static_cast<uint16_t>(
                CallWords().W(dialog).W(101).W(0x0401).W(0).W(0).W(0).Call(Win16Import_SENDDLGITEMMESSAGE)))
            answer += 8;
        CallWords().W(dialog).Call(Win16Import_DESTROYWINDOW);
    }
    Win16FarWrite(out, texts, sizeof texts);
    return static_cast<uint16_t>(answer + (dialog ? 1 : 0) + 2 * g_initDialogs);
}

extern "C" {
size_t strlen(const char *);
size_t strnlen(const char *, size_t);
char *strchr(const char *, int);
char *strrchr(const char *, int);
char *strcpy(char *, const char *);
int strcmp(const char *, const char *);
int strncmp(const char *, const char *, size_t);
void *memchr(const void *, int, size_t);
int memcmp(const void *, const void *, size_t);
void *memmove(void *, const void *, size_t);
void *memset(void *, int, size_t);
}

// The runtime's memory and string functions on near texts; the texts go
// through volatile pointers so that the compiler calls them rather than
// working the answers out itself. Answers the number of wrong answers.
extern "C" uint16_t RtLibc() {
    static char buffer[16];
    const char *volatile abcb = "abcb";
    const char *volatile high = "\xE9";
    char *volatile b = buffer;
    uint16_t wrong = 0;
    auto check = [&](bool right) { wrong = static_cast<uint16_t>(wrong + (right ? 0 : 1)); };
    check(strlen(abcb) == 4);
    check(strnlen(abcb, 2) == 2 && strnlen(abcb, 10) == 4 && strnlen(abcb, 0) == 0);
    check(strchr(abcb, 'b') == abcb + 1 && strchr(abcb, 0) == abcb + 4 && strchr(abcb, 'z') == nullptr);
    check(strrchr(abcb, 'b') == abcb + 3 && strrchr(abcb, 0) == abcb + 4 && strrchr(abcb, 'z') == nullptr);
    check(strcpy(b, abcb) == b && strcmp(b, abcb) == 0);
    check(strcmp(abcb, "abd") < 0 && strcmp("abd", abcb) > 0 && strcmp(abcb, "abc") > 0);
    check(strcmp(high, "a") > 0);  // bytes compare unsigned
    check(strncmp(abcb, "abd", 2) == 0 && strncmp(abcb, "abd", 3) < 0 && strncmp(abcb, "x", 0) == 0);
    check(memchr(abcb, 'c', 4) == abcb + 2 && memchr(abcb, 'c', 2) == nullptr);
    check(memcmp(abcb, "abcc", 4) < 0 && memcmp(abcb, "abcb", 4) == 0 && memcmp(high, "a", 1) > 0);
    memmove(b + 1, b, 4);  // overlapping, upwards: "aabcb"
    check(memcmp(b, "aabcb", 5) == 0);
    memmove(b, b + 1, 4);  // and downwards: "abcbb"
    check(memcmp(b, "abcbb", 5) == 0);
    memset(b, 'x', 3);
    check(memcmp(b, "xxxbb", 5) == 0);
    return wrong;
}

// Enters again and again through the host's callback, half a kilobyte of
// stack a level, until the runtime refuses an entry that would leave under
// 1 KB of the private stack. Answers the deepest level that ran; the frames
// of every level are checked on the way back.
extern "C" uint16_t RtDeep(FarPointer callback, uint16_t level) {
    volatile uint8_t frame[512];
    for (uint16_t i = 0; i < sizeof frame; ++i) frame[i] = static_cast<uint8_t>(level + i);
    uint16_t inner = static_cast<uint16_t>(CallWords().W(static_cast<uint16_t>(level + 1)).Call(callback));
    for (uint16_t i = 0; i < sizeof frame; ++i)
        if (frame[i] != static_cast<uint8_t>(level + i)) return 0;
    return inner == 0xFEFC ? level : inner;
}

// KEYBOARD and COMMDLG, which the loader loads for the library's imports:
// 1 when VkKeyScan gives the A key for 'a' and CommDlgExtendedError has no
// error to tell, 0 otherwise.
extern "C" uint16_t RtModules() {
    uint16_t key = static_cast<uint16_t>(CallWords().W('a').Call(Win16Import_VKKEYSCAN));
    uint16_t error = static_cast<uint16_t>(CallWords().Call(Win16Import_COMMDLGEXTENDEDERROR));
    return (key & 0xFF) == 0x41 && error == 0 ? 1 : 0;
}
