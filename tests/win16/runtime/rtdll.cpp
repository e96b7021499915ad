// RTDLL, the runtime's test library: each export exercises one thing the
// runtime promises (far texts read and written, a nested entry from a
// callback, calls into KERNEL and USER, its own string table, a refusal to
// a second task) and answers what it saw.
#include "rtcommon.h"

WIN16_IMPORT(KERNEL, GETPRIVATEPROFILESTRING);
WIN16_IMPORT(KERNEL, WRITEPRIVATEPROFILESTRING);
WIN16_IMPORT(KERNEL, WINEXEC);
WIN16_IMPORT(KERNEL, YIELD);
WIN16_IMPORT(USER, LOADSTRING);
WIN16_IMPORT(USER, GETTICKCOUNT);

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

extern "C" uint16_t Win16LibMain(uint16_t instance, uint16_t dataSegment, uint16_t heapSize, FarPointer) {
    g_instance = instance;
    // LibMain runs with the data segment the loader gave, and its heap size.
    return dataSegment == Win16DataSelector() && heapSize == 1024 && g_constructed.value == 0x5A5A ? 1 : 0;
}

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
