// ZVHOST16: the 16-bit test host for the 16-bit ZVEXT.DLL. It loads the
// library as a Windows 3.1 interpreter does, registers its functions and
// constants through its own HostServiceProc, lays every call out in a
// CallBlock over a stack of 10-byte argument slots, and runs a zvhost
// script, writing what zvhost would print to the answers file.
#include "answers16.h"
#include "desktop16.h"
#include "library16.h"
#include "options16.h"
#include "runner16.h"
#include "service16.h"
#include "system16.h"
#include "text16.h"

namespace {

constexpr uint16_t kExitOk = 0, kExitLoad = 1, kExitScript = 2, kExitProtocol = 3;
constexpr uint16_t kGuard = 16;

Options options;
Library library;
char commandLine[256];
char errorText[kMaxErrstrSize + 2 * kGuard];
char lineBuffer[kMaxLine + 1];
char readBuffer[512];

// The message of ZVGETERRSTR in a buffer of exactly the size asked, between
// guard bytes that show a write past either end.
bool PrintErrorText() {
    uint16_t size = options.errstrSize;
    for (uint16_t i = 0; i < sizeof errorText; ++i) errorText[i] = 'Z';
    char *buffer = errorText + kGuard;
    CallGetText(library.getErrStr, options.errstrNumber, buffer, size);
    for (uint16_t i = 0; i < kGuard; ++i)
        if (errorText[i] != 'Z' || buffer[size + i] != 'Z') {
            Message("library fault: ZVGETERRSTR wrote outside its buffer");
            return false;
        }
    uint16_t n = 0;
    while (n < size && buffer[n]) ++n;
    if (size && n == size) {
        Message("library fault: ZVGETERRSTR left no terminating zero");
        return false;
    }
    PutBytes(buffer, n);
    EndLine();
    return true;
}

void PrintHelpListing() {
    static char line[256];
    for (uint16_t n = 0; n < 1000 && CallGetText(library.getHelp, n, line, sizeof line); ++n) {
        Put(line);
        EndLine();
    }
}

// Runs the script file line by line; false after a script error.
bool RunScript(bool &readable) {
    readable = true;
    uint16_t file = SysOpenRead(options.script);
    if (file == kFileError) {
        readable = false;
        Message("cannot read the script ", options.script);
        return false;
    }
    uint16_t length = 0;
    bool tooLong = false, ok = true;
    callLine = 1;
    for (;;) {
        uint16_t got = SysRead(file, readBuffer, sizeof readBuffer);
        if (got == kFileError) got = 0;
        for (uint16_t i = 0; ok && i <= got; ++i) {
            bool end = i == got;
            if (end && got == sizeof readBuffer) break;  // more to read
            if (end && length == 0 && !tooLong) break;   // no unfinished line
            char c = end ? '\n' : readBuffer[i];
            if (c != '\n') {
                if (length < kMaxLine)
                    lineBuffer[length++] = c;
                else
                    tooLong = true;
                continue;
            }
            PumpOwnWindow();
            if (tooLong) {
                char head[24] = "line ";
                FormatDecimal(callLine, head + 5);
                Message(head, ": line too long");
                ok = false;
                break;
            }
            lineBuffer[length] = '\0';
            if (!RunLine(lineBuffer, length)) ok = false;
            length = 0;
            ++callLine;
        }
        if (!ok || got < sizeof readBuffer) break;
    }
    SysClose(file);
    return ok;
}

uint16_t Run() {
    if (options.help) {
        for (const char *const *line = kUsage; *line; ++line) {
            Put(*line);
            EndLine();
        }
        return kExitOk;
    }
    uint16_t window = options.window;
    if (options.ownWindow[0]) {
        uint16_t own = OpenOwnWindow(options.ownWindow);
        if (window == 0) window = own;
    }
    if (options.version) {
        Put("zvhost16 " ZVHOST16_VERSION);
        EndLine();
    }
    if (!OpenLibrary(options.library, library)) return kExitLoad;
    SetDialogContext(library.instance, window);
    FarPointer service = SysGetProcAddress(hostInstance, "HOSTSERVICEPROC", 0);
    if (service.selector == 0) {
        Message("the program lacks its export HOSTSERVICEPROC");
        return kExitLoad;
    }
    runSettings = RunSettings{&library, &options, service, window};
    hostSettings.version = options.hostVersion;
    hostSettings.traceRegistrations = options.traceRegistrations;

    if (options.nested) EnableNestedCalls();
    CallLoad(library, 0, options.errorBase);
    uint16_t reset = CallReset(library, options.tag, service);
    if (reset != 0) {
        Put("reset error ");
        PutHex(reset, 4);
        EndLine();
    }
    // A refusal must name something the library registers; once one
    // refusal has ended the registration, the later names are unknown.
    if (options.hostVersion >= 12 && !refusedOne)
        for (uint8_t i = 0; i < options.refusalCount; ++i)
            if (!WasOffered(options.refusals[i].name)) {
                Message("--refuse ", options.refusals[i].name, ": the library registers no such name");
                return kExitScript;
            }

    uint16_t status = kExitOk;
    if (options.version) {
        uint16_t version = 0;
        static char name[256];
        name[0] = '\0';
        CallGetVersion(library, &version, name, sizeof name);
        Put("version ");
        PutNumber(version);
        Put(" ");
        Put(name);
        EndLine();
    }
    if (options.helpListing) PrintHelpListing();
    if (options.errstr && !PrintErrorText()) status = kExitProtocol;
    FlushAnswers();
    if (options.script[0]) {
        bool readable = true;
        if (!RunScript(readable)) return kExitScript;
    }
    if (protocolFault) status = kExitProtocol;
    CloseLibrary(library);
    CloseOwnWindow();
    return status;
}

}  // namespace

uint16_t Win16WinMain(uint16_t instance, uint16_t, FarPointer command, uint16_t) {
    hostInstance = instance;
    // The command tail: at most 127 bytes under Windows 3.1, read up to its zero.
    uint16_t n = 0;
    if (command.selector)
        while (n + 1u < sizeof commandLine &&
               (commandLine[n] = static_cast<char>(Win16FarReadByte(command, n))))
            ++n;
    commandLine[n] = '\0';
    const char *error = nullptr;
    bool parsed = ParseOptions(commandLine, options, error);
    if (!OpenAnswers(options.answers)) return kExitScript;
    if (!parsed) {
        Message(error);
        return CloseAnswers(kExitScript);
    }
    return CloseAnswers(Run());
}
