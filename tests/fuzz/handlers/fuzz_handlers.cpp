// Random argument texts and counts for every handler this build provides,
// and random numbers and buffer sizes for the text entries, under
// AddressSanitizer. A host that checks the protocol answers the handlers:
// arguments only from the call's slots, one result as the last request,
// texts changed in place without changing their length.
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frame.h"
#include "module/processes.h"

namespace {

struct FuzzCall {
    CallBlock block;
    std::vector<char> stack;
    std::vector<std::vector<char>> texts;  // each exactly its length + 1 bytes
    std::vector<size_t> lengths;
    std::vector<int16_t> numbers;
    uint16_t status = 0;
    int requests = 0;
    int results = 0;
    bool resultWasLast = true;
};

FuzzCall *call = nullptr;

void Check(bool ok, const char *what) {
    if (!ok) {
        std::fprintf(stderr, "protocol fault: %s\n", what);
        std::abort();
    }
}

intptr_t CALLBACK FuzzService(uint16_t op, void *target, const char *, uint16_t type, uint16_t aux,
                              intptr_t value) {
    Check(call != nullptr, "service request outside a call");
    Check(aux == 0, "aux not 0");
    Check(call->results == 0, "request after the result");
    ++call->requests;
    if (op == HSVC_GET_INT_ARG || op == HSVC_GET_STRING_ARG) {
        const char *p = static_cast<const char *>(target);
        ptrdiff_t below = call->block.argTop - p;
        Check(below > 0 && below % ZV_SLOT_SIZE == 0, "argument target is no slot");
        size_t k = static_cast<size_t>(below / ZV_SLOT_SIZE);
        Check(k >= 1 && k <= call->texts.size(), "argument beyond those given");
        if (op == HSVC_GET_INT_ARG) return static_cast<uint16_t>(call->numbers[k - 1]);
        return reinterpret_cast<intptr_t>(call->texts[k - 1].data());
    }
    Check(op == HSVC_SET_RESULT, "unexpected service");
    Check(target == &call->block, "result for another block");
    Check(type == TYPE_INT || type == TYPE_STRING, "result of unknown type");
    if (type == TYPE_STRING) {
        Check(value != 0, "null text result");
        volatile size_t n = std::strlen(reinterpret_cast<const char *>(value));  // the host copies it now
        (void)n;
    }
    ++call->results;
    return call->status;
}

std::vector<uint16_t> fuzzable;
char sandbox[] = "/tmp/zvext-fuzz-XXXXXX";

int RemoveEntry(const char *path, const struct stat *, int, struct FTW *) { return std::remove(path); }
void RemoveSandbox() { nftw(sandbox, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS); }

// A pending handler answers ERR_NOT_BUILT to a call with plenty of
// arguments, without any request.
bool IsPending(uint16_t index) {
    FuzzCall probe;
    probe.texts.assign(7, std::vector<char>{'x', '\0'});
    probe.numbers.assign(7, 1);
    probe.stack.assign(ZV_SLOT_SIZE * 8, 0);
    probe.block = CallBlock{};
    probe.block.itemCount = 8;
    probe.block.argTop = probe.stack.data() + ZV_SLOT_SIZE * 7;
    call = &probe;
    uint16_t r = ZVLIBFUNC(0, &probe.block, index, FuzzService, 0);
    call = nullptr;
    return r == ERR_NOT_BUILT && probe.requests == 0;
}

void RunHandler(uint16_t index, const uint8_t *data, size_t size) {
    FuzzCall c;
    if (size < 3) return;
    size_t nargs = data[0] % 8;
    c.status = static_cast<uint16_t>(data[1] | (data[2] << 8));
    data += 3;
    size -= 3;
    // The rest splits at zero bytes into the argument texts.
    for (size_t k = 0; k < nargs; ++k) {
        const uint8_t *end = static_cast<const uint8_t *>(std::memchr(data, 0, size));
        size_t n = end ? static_cast<size_t>(end - data) : size;
        c.texts.emplace_back(data, data + n);
        c.texts.back().push_back('\0');
        c.lengths.push_back(n);
        c.numbers.push_back(static_cast<int16_t>(n >= 2 ? data[0] | (data[1] << 8) : n == 1 ? data[0] : 0));
        data += n;
        size -= n;
        if (size > 0) {
            ++data;
            --size;
        }
    }
    c.stack.assign(ZV_SLOT_SIZE * (nargs + 1), 0);
    c.block = CallBlock{};
    c.block.resultType = 0xEE;
    c.block.itemCount = static_cast<uint16_t>(nargs + 1);
    c.block.argTop = c.stack.data() + ZV_SLOT_SIZE * nargs;
    call = &c;
    uint16_t r = ZVLIBFUNC(0, &c.block, index, FuzzService, 0);
    call = nullptr;

    Check(c.block.resultType == TYPE_INT, "result type not preset");
    Check(c.results <= 1, "more than one result");
    if (c.results == 1) {
        Check(r == c.status, "the host's status not passed back");
    } else {
        Check(r != 0, "no result and no error code");
        if (r == ERR_TOO_FEW_ARGS) Check(c.requests == 0, "requests before ERR_TOO_FEW_ARGS");
    }
    for (size_t k = 0; k < nargs; ++k)
        Check(std::strlen(c.texts[k].data()) == c.lengths[k], "argument text changed its length");
}

void RunTexts(const uint8_t *data, size_t size) {
    if (size < 5) return;
    bool help = data[0] & 1;
    uint16_t number = static_cast<uint16_t>(data[1] | (data[2] << 8));
    // Mostly small sizes, where the cuts happen; now and then any size.
    uint16_t size16 = static_cast<uint16_t>(data[3] | (data[4] << 8));
    if (!(data[0] & 2)) size16 %= 128;
    if (help && !(data[0] & 4)) number %= 64;
    char *buffer = new char[size16];
    uint16_t r = help ? ZVGETHELP(number, buffer, size16) : ZVGETERRSTR(number, buffer, size16);
    if (size16 > 0) Check(std::memchr(buffer, 0, size16) != nullptr, "text not terminated within its buffer");
    if (help) {
        Check(r == 0 || r == 1, "help answer not 0 or 1");
        if (r == 1) Check(size16 > 1 && buffer[0] != '\0', "empty help line delivered");
    } else {
        Check(r == 1, "error text answer not 1");
    }
    delete[] buffer;
}

void RunOutsideTable(const uint8_t *data, size_t size) {
    if (size < 2) return;
    uint16_t index =
        static_cast<uint16_t>(FUNCTION_COUNT + (data[0] | (data[1] << 8)) % (0x10000 - FUNCTION_COUNT));
    FuzzCall c;
    c.stack.assign(ZV_SLOT_SIZE, 0);
    c.block = CallBlock{};
    c.block.argTop = c.stack.data();
    c.block.itemCount = 1;
    call = &c;
    Check(ZVLIBFUNC(0, &c.block, index, FuzzService, 0) == ERR_BAD_CALL, "index outside the table served");
    Check(ZVLIBSFUNC(&c.block, data[0], index, FuzzService, 0) == ERR_BAD_CALL,
          "index outside the table served");
    call = nullptr;
    Check(c.requests == 0, "requests for an index outside the table");
}

// A process table of known processes in the sandbox, served to the
// running-program walk (without a display every process of the user is a
// top-level window) instead of the machine's hundreds, whose reading would
// take most of the run: programs of the user on drive C: and off it, two
// terminals with a program in their pseudo-terminal's foreground (one on
// C:, one off it), another user's processes, a replaced executable, a
// kernel thread without one, a process gone between the listing and the
// reading, a command name with blanks and parentheses, names outside ASCII
// and one longer than a result, entries that are no process, and enough
// plain ones, listed out of order, for the walk's sorting and tables to
// take their longer paths. Terminal emulators hold their pseudo-terminal's
// master side, one telling its number in fdinfo, one not.
struct FixtureProcess {
    int pid, ppid, tty, foreground;
    bool mine;
    const char *command;
    const char *exe;  // relative to the sandbox, "/..." outside it, "" none, nullptr no stat
    // A terminal emulator's master side: the pseudo-terminal's index, or
    // -1 for a master whose fdinfo tells none; -2 holds none.
    int heldTerminal = -2;
};
const FixtureProcess kFixtureProcesses[] = {
    {1, 0, 0, -1, false, "init", "/sbin/init"},
    {200, 1, 0, -1, true, "edit", "PROGS/EDIT.EXE"},
    {201, 1, 0, -1, true, "xterm", "PROGS/XTerm", 2},
    {202, 201, (136 << 8) | 2, 203, true, "sh", "PROGS/SH"},
    {203, 202, (136 << 8) | 2, 203, true, "a (b) c", "PROGS/dos prog.exe"},
    {204, 1, 0, -1, true, "old", "PROGS/OLD.EXE (deleted)"},
    {205, 2, 0, -1, true, "kworker/0:1", ""},
    {206, 1, (4 << 8) | 1, 206, true, "getty", "PROGS/GETTY"},
    {207, 1, 0, -1, true, "tmux", "PROGS/TMUX", -1},
    {208, 207, (136 << 8) | 5, 209, true, "bash", "/bin/bash"},
    {209, 208, (136 << 8) | 5, 209, true, "vi", "/usr/bin/vi"},
    {210, 207, (136 << 8) | 6, -1, true, "idle", "PROGS/IDLE"},
    {211, 1, 0, -1, true, "caf\xc3\xa9", "PROGS/CAF\xc3\x89.EXE"},
    {212, 1, 0, -1, true, "omega", "PROGS/\xce\xa9MEGA.EXE"},
    {213, 1, 0, -1, true, "gone", nullptr},
    {214, 1, 0, -1, false, "daemon", "PROGS/DAEMON.EXE"},
    {215, 1, 0, -1, true, "deep",
     "PROGS/A_FOLDER_NAME_OF_SIXTY_FOUR_CHARACTERS_FOR_A_PATH_LONGER_THAN_/"
     "A_FOLDER_NAME_OF_SIXTY_FOUR_CHARACTERS_FOR_A_PATH_LONGER_THAN_/"
     "A_FOLDER_NAME_OF_SIXTY_FOUR_CHARACTERS_FOR_A_PATH_LONGER_THAN_/"
     "A_FOLDER_NAME_OF_SIXTY_FOUR_CHARACTERS_FOR_A_PATH_LONGER_THAN_/DEEP.EXE"},
};
constexpr int kFillerProcesses = 40;  // plain programs of the user, pids 1000 and up

void WriteFile(const std::string &path, const std::string &text) {
    FILE *f = std::fopen(path.c_str(), "w");
    if (!f || std::fputs(text.c_str(), f) < 0 || std::fclose(f) != 0) std::abort();
}

void MakeFixtureProcess(const std::string &root, const FixtureProcess &p) {
    const std::string dir = root + "/proc/" + std::to_string(p.pid);
    mkdir(dir.c_str(), 0700);
    if (!p.exe) return;
    const std::string pid = std::to_string(p.pid);
    WriteFile(dir + "/stat", pid + " (" + p.command + ") S " + std::to_string(p.ppid) + " " + pid + " " +
                                 pid + " " + std::to_string(p.tty) + " " + std::to_string(p.foreground) +
                                 " 4194560\n");
    const std::string uid = std::to_string(p.mine ? getuid() : getuid() + 1);
    WriteFile(dir + "/status",
              "Name:\t" + std::string(p.command) + "\nUid:\t" + uid + "\t" + uid + "\t" + uid + "\n");
    if (!*p.exe) return;
    std::string exe = p.exe[0] == '/' ? std::string(p.exe) : root + "/" + p.exe;
    if (p.exe[0] != '/' && !std::strstr(p.exe, "(deleted)")) {
        for (size_t slash = exe.find('/', root.size() + 1); slash != std::string::npos;
             slash = exe.find('/', slash + 1))
            mkdir(exe.substr(0, slash).c_str(), 0700);
        WriteFile(exe, "");
    }
    if (symlink(exe.c_str(), (dir + "/exe").c_str()) != 0) std::abort();
    // Descriptors: standard input on /dev/null, then the master side if held.
    mkdir((dir + "/fd").c_str(), 0700);
    mkdir((dir + "/fdinfo").c_str(), 0700);
    if (symlink("/dev/null", (dir + "/fd/0").c_str()) != 0) std::abort();
    WriteFile(dir + "/fdinfo/0", "pos:\t0\nflags:\t0100000\n");
    if (p.heldTerminal == -2) return;
    if (symlink(p.heldTerminal >= 0 ? "/dev/ptmx" : "/dev/pts/ptmx", (dir + "/fd/5").c_str()) != 0)
        std::abort();
    WriteFile(
        dir + "/fdinfo/5",
        "pos:\t0\nflags:\t0100002\n" +
            (p.heldTerminal >= 0 ? "tty-index:\t" + std::to_string(p.heldTerminal) + "\n" : std::string()));
}

void ServeProcessFixture() {
    const std::string root = sandbox;
    for (const char *dir : {"/proc", "/proc/self", "/proc/12x"}) mkdir((root + dir).c_str(), 0700);
    for (const FixtureProcess &p : kFixtureProcesses) MakeFixtureProcess(root, p);
    std::vector<std::string> names(kFillerProcesses);
    for (int i = 0; i < kFillerProcesses; ++i) {
        names[i] = "PROGS/TOOL" + std::to_string(i) + ".EXE";
        // Created in a shuffled order, so that the folder lists them so.
        int pid = 1000 + (i * 17) % kFillerProcesses;
        MakeFixtureProcess(root, FixtureProcess{pid, 1, 0, -1, true, "tool", names[i].c_str()});
    }
    zv::processes::UseProcessFolder(root + "/proc");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // A private folder as the C: drive and the Windows folder, so that the
    // INI functions can touch files only there; no display, so the window
    // and key functions reach no real window and the file dialogs open none.
    if (!mkdtemp(sandbox) || chdir(sandbox) != 0) std::abort();
    std::string windir = std::string(sandbox) + "/WINDOWS";
    mkdir(windir.c_str(), 0700);
    setenv("ZVEXT_DRIVES", (std::string("C=") + sandbox).c_str(), 1);
    setenv("ZVEXT_WINDIR", windir.c_str(), 1);
    unsetenv("DISPLAY");
    std::atexit(RemoveSandbox);
    ServeProcessFixture();
    ZVLIBLOAD(0, 0);

    // Without a display the file dialogs fail at once, so every handler is fuzzed.
    for (uint16_t i = 0; i < FUNCTION_COUNT; ++i)
        if (!IsPending(i)) fuzzable.push_back(i);
    std::fprintf(stderr, "fuzzing %zu handlers:", fuzzable.size());
    for (uint16_t i : fuzzable) std::fprintf(stderr, " %s", FunctionTable[i].name);
    std::fprintf(stderr, "\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    uint8_t selector = data[0];
    ++data;
    --size;
    if (selector < 0xE0) {
        if (!fuzzable.empty()) RunHandler(fuzzable[selector % fuzzable.size()], data, size);
    } else if (selector < 0xFC) {
        RunTexts(data, size);
    } else {
        RunOutsideTable(data, size);
    }
    return 0;
}
