// zvhost: a test host for the ZVEXT library. It loads the library by path,
// registers its functions and constants as an interpreter would, answers
// the host service with real 10-byte argument slots and runs a script.
#include <windows.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "script.h"
#include "zvext.h"

namespace {

constexpr int kExitOk = 0, kExitLoad = 1, kExitScript = 2, kExitProtocol = 3;

struct Options {
    std::string library;
    int16_t hostVersion = 12;
    uint16_t errorBase = 0;
    uint16_t tag = 1;
    uint16_t window = 0;
    std::map<std::string, uint16_t> refusals;
    bool traceRegistrations = false;
    bool helpListing = false;
    bool errstr = false;
    uint16_t errstrNumber = 0;
    uint16_t errstrSize = 256;
    bool version = false;
    std::string script;  // a file, or
    std::string line;    // one line given with -e
    bool haveLine = false;
};

// A script value. A text is kept with its terminating zero, so the library
// can be handed a pointer to the variable's own bytes.
struct Value {
    enum Kind { Int, Text, Error } kind = Int;
    int32_t number = 0;
    std::vector<char> bytes{'\0'};
    static Value OfInt(int32_t n) {
        Value v;
        v.number = n;
        return v;
    }
    static Value OfText(const std::string &s) {
        Value v;
        v.kind = Text;
        v.bytes.assign(s.begin(), s.end());
        v.bytes.push_back('\0');
        return v;
    }
    std::string text() const { return std::string(bytes.data()); }
};

std::string Upper(std::string s) {
    for (char &c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
}

std::string Hex(unsigned value, int digits) {
    char out[16];
    std::snprintf(out, sizeof out, "0x%0*X", digits, value);
    return out;
}

std::string Show(const Value &v) {
    switch (v.kind) {
    case Value::Int: return "int " + std::to_string(v.number);
    case Value::Text: return "str " + v.text();
    default: return "error " + Hex(static_cast<uint16_t>(v.number), 4);
    }
}

struct Registered {
    uint16_t tag;
    uint16_t index;
};

// One argument of the call in progress: a variable passed by reference, or
// a value that lives as long as the call.
struct CallArg {
    Value *value;
    std::string intText;  // an integer handed out as a text
};

class Host {
public:
    Options opt;
    std::map<std::string, Registered> functions;
    std::map<std::string, int32_t> constants;
    std::map<std::string, Value> variables;
    int lineNumber = 0;
    bool protocolFault = false;

    ZvLibFuncProc libFunc = nullptr;

    intptr_t Service(uint16_t op, void *target, const char *name, uint16_t type, uint16_t aux,
                     intptr_t value);
    bool Run(const std::string &line);

private:
    // The call in progress.
    CallBlock block_{};
    std::vector<char> stack_;
    std::vector<CallArg> args_;
    std::vector<Value> temporaries_;
    bool haveResult_ = false;
    Value result_;

    void Fault(const std::string &message) {
        std::fprintf(stderr, "zvhost: line %d: library fault: %s\n", lineNumber, message.c_str());
        protocolFault = true;
    }
    CallArg *ArgAt(void *target);
    bool Evaluate(const zvhost::Expr &expr, Value &out, std::string &error);
    bool Call(const zvhost::Expr &expr, Value &out, std::string &error);
    bool Resolve(const zvhost::Operand &operand, Value *&out, std::string &error);
};

Host *theHost = nullptr;

intptr_t CALLBACK HostService(uint16_t op, void *target, const char *name, uint16_t type, uint16_t aux,
                              intptr_t value) {
    return theHost->Service(op, target, name, type, aux, value);
}

CallArg *Host::ArgAt(void *target) {
    // Only differences of addresses are taken until the slot is known to lie
    // inside the call's stack.
    uintptr_t p = reinterpret_cast<uintptr_t>(target);
    uintptr_t top = reinterpret_cast<uintptr_t>(block_.argTop);
    if (stack_.empty() || p >= top || (top - p) % ZV_SLOT_SIZE != 0) {
        Fault("argument request for an address that is no argument slot");
        return nullptr;
    }
    size_t k = (top - p) / ZV_SLOT_SIZE;
    if (k > args_.size()) {
        Fault("argument " + std::to_string(k) + " requested of a call with " + std::to_string(args_.size()));
        return nullptr;
    }
    // The slot records which argument it is, as the host's own data.
    const unsigned char *slot = reinterpret_cast<const unsigned char *>(target);
    if (static_cast<size_t>(slot[0] | (slot[1] << 8)) != k) {
        Fault("argument slot " + std::to_string(k) + " does not hold its argument");
        return nullptr;
    }
    return &args_[k - 1];
}

intptr_t Host::Service(uint16_t op, void *target, const char *name, uint16_t type, uint16_t aux,
                       intptr_t value) {
    if (aux != 0) Fault("aux is " + std::to_string(aux));
    switch (op) {
    case HSVC_GET_VERSION: return static_cast<uint16_t>(opt.hostVersion);
    case HSVC_REGISTER: {
        std::string n = name ? name : "";
        if (opt.traceRegistrations)
            std::printf("register %s type=%s value=%s\n", n.c_str(), Hex(type, 2).c_str(),
                        Hex(static_cast<uint32_t>(value), 8).c_str());
        auto refused = opt.refusals.find(n);
        if (refused != opt.refusals.end()) return refused->second;
        if (type == TYPE_FUNCTION)
            functions[Upper(n)] = Registered{static_cast<uint16_t>(static_cast<uint32_t>(value) >> 16),
                                             static_cast<uint16_t>(value & 0xFFFF)};
        else if (type == TYPE_INT)
            constants[Upper(n)] = static_cast<int32_t>(value);
        else
            Fault("registration of " + n + " with type " + Hex(type, 2));
        return 0;
    }
    case HSVC_GET_INT_ARG: {
        CallArg *arg = ArgAt(target);
        if (!arg) return 0;
        const Value &v = *arg->value;
        int32_t n =
            v.kind == Value::Text ? static_cast<int32_t>(std::strtol(v.bytes.data(), nullptr, 10)) : v.number;
        return static_cast<uint16_t>(n);
    }
    case HSVC_GET_STRING_ARG: {
        CallArg *arg = ArgAt(target);
        if (!arg) return 0;
        Value &v = *arg->value;
        if (v.kind == Value::Text) return reinterpret_cast<intptr_t>(v.bytes.data());
        // An integer is handed out as its decimal text, a copy.
        arg->intText = std::to_string(v.number);
        return reinterpret_cast<intptr_t>(arg->intText.c_str());
    }
    case HSVC_SET_RESULT:
        if (target != &block_) {
            Fault("result for a block that is not the call's");
            return 1;
        }
        if (haveResult_) Fault("result set twice");
        haveResult_ = true;
        // The text is copied now: it may lie in the library's stack.
        if (type == TYPE_INT)
            result_ = Value::OfInt(static_cast<int32_t>(value));
        else if (type == TYPE_STRING)
            result_ = Value::OfText(value ? reinterpret_cast<const char *>(value) : "");
        else
            Fault("result of type " + Hex(type, 2));
        return 0;
    default: Fault("unknown service " + std::to_string(op)); return 0;
    }
}

bool Host::Resolve(const zvhost::Operand &operand, Value *&out, std::string &error) {
    switch (operand.kind) {
    case zvhost::Operand::Text: temporaries_.push_back(Value::OfText(operand.text)); break;
    case zvhost::Operand::Int: temporaries_.push_back(Value::OfInt(operand.number)); break;
    case zvhost::Operand::Name: {
        auto var = variables.find(operand.text);
        if (var != variables.end()) {
            out = &var->second;
            return true;
        }
        auto constant = constants.find(Upper(operand.text));
        if (constant == constants.end()) {
            error = "unknown name " + operand.text;
            return false;
        }
        temporaries_.push_back(Value::OfInt(constant->second));
        break;
    }
    }
    out = &temporaries_.back();
    return true;
}

bool Host::Call(const zvhost::Expr &expr, Value &out, std::string &error) {
    auto fn = functions.find(Upper(expr.function));
    if (fn == functions.end()) {
        error = "unknown function " + expr.function;
        return false;
    }
    temporaries_.clear();
    temporaries_.reserve(expr.args.size());  // pointers into it stay valid
    args_.clear();
    for (const zvhost::Operand &operand : expr.args) {
        Value *v = nullptr;
        if (!Resolve(operand, v, error)) return false;
        args_.push_back(CallArg{v, {}});
    }
    std::vector<size_t> lengths;
    for (const CallArg &a : args_)
        lengths.push_back(a.value->kind == Value::Text ? std::strlen(a.value->bytes.data()) : 0);

    // Argument k is the 10-byte slot 10 k bytes below the top.
    size_t n = args_.size();
    stack_.assign(ZV_SLOT_SIZE * (n + 1), '\0');
    block_ = CallBlock{};
    block_.itemCount = static_cast<uint16_t>(n + 1);
    block_.argTop = stack_.data() + ZV_SLOT_SIZE * n;
    for (size_t k = 1; k <= n; ++k) {
        char *slot = block_.argTop - ZV_SLOT_SIZE * k;
        slot[0] = static_cast<char>(k & 0xFF);
        slot[1] = static_cast<char>(k >> 8);
        slot[2] = static_cast<char>(args_[k - 1].value->kind);
    }
    haveResult_ = false;
    uint16_t status = libFunc(0, &block_, fn->second.index, HostService, opt.window);

    for (size_t k = 0; k < n; ++k)
        if (args_[k].value->kind == Value::Text && std::strlen(args_[k].value->bytes.data()) != lengths[k])
            Fault("argument " + std::to_string(k + 1) + " changed its length");
    if (haveResult_) {
        out = result_;
    } else {
        out = Value{};
        out.kind = Value::Error;
        out.number = status;
    }
    stack_.clear();
    args_.clear();
    temporaries_.clear();
    return true;
}

bool Host::Evaluate(const zvhost::Expr &expr, Value &out, std::string &error) {
    if (expr.isCall) return Call(expr, out, error);
    Value *v = nullptr;
    if (!Resolve(expr.value, v, error)) return false;
    out = *v;
    temporaries_.clear();
    return true;
}

bool Host::Run(const std::string &line) {
    zvhost::Statement st;
    std::string error;
    Value value;
    bool ok = zvhost::ParseLine(line, st, error);
    if (ok && st.kind != zvhost::Statement::Empty) ok = Evaluate(st.expr, value, error);
    if (!ok) {
        std::fprintf(stderr, "zvhost: line %d: %s\n", lineNumber, error.c_str());
        return false;
    }
    switch (st.kind) {
    case zvhost::Statement::Empty: break;
    case zvhost::Statement::Assign:
        variables[st.variable] = value;
        if (st.expr.isCall) std::printf("%s\n", Show(value).c_str());
        break;
    case zvhost::Statement::Call:
    case zvhost::Statement::Print: std::printf("%s\n", Show(value).c_str()); break;
    }
    std::fflush(stdout);
    return true;
}

void Usage(FILE *to) {
    std::fputs(
        "usage: zvhost [options] SCRIPT\n"
        "       zvhost [options] -e 'LINE'\n"
        "options:\n"
        "  --library PATH          the library to load (default: " ZVHOST_LIBRARY
        " beside zvhost)\n"
        "  --host-version N        the version the host reports (default 12)\n"
        "  --error-base N          the error base given to ZVLIBLOAD (default 0)\n"
        "  --tag N                 the registration tag (default 1)\n"
        "  --window N              the host window handle passed on each call (default 0)\n"
        "  --refuse NAME=ERROR     refuse that registration with that error number\n"
        "  --trace-registrations   print each registration request\n"
        "  --help-listing          print the library's help listing\n"
        "  --errstr N [--size S]   print the library's message for error N (buffer of S bytes)\n"
        "  --version               print the library's version and name\n",
        to);
}

bool ParseNumber(const std::string &text, int32_t low, int32_t high, int32_t &out) {
    return zvhost::ParseInteger(text, out) && out >= low && out <= high;
}

// The library beside the program: in its folder, or where the build puts it
// (ZVHOST_LIBRARY_DIR, relative to the program's folder).
std::string DefaultLibrary() {
    char self[4096];
    long n = static_cast<long>(GetModuleFileName(0, self, sizeof self));
    if (n <= 0 || n >= static_cast<long>(sizeof self)) return ZVHOST_LIBRARY;
    std::string dir(self, static_cast<size_t>(n));
    dir = dir.substr(0, dir.find_last_of("/\\") + 1);
    const std::string built = dir + ZVHOST_LIBRARY_DIR ZVHOST_LIBRARY;
    for (const std::string &candidate : {dir + ZVHOST_LIBRARY, built})
        if (access(candidate.c_str(), R_OK) == 0) return candidate;
    return built;
}

bool ParseOptions(int argc, char **argv, Options &opt) {
    int32_t n = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string &out) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "zvhost: %s needs a value\n", a.c_str());
                return false;
            }
            out = argv[++i];
            return true;
        };
        auto number = [&](int32_t low, int32_t high, int32_t &out) {
            std::string v;
            if (!value(v)) return false;
            if (!ParseNumber(v, low, high, out)) {
                std::fprintf(stderr, "zvhost: bad number for %s: %s\n", a.c_str(), v.c_str());
                return false;
            }
            return true;
        };
        if (a == "--library") {
            if (!value(opt.library)) return false;
        } else if (a == "--host-version") {
            if (!number(-32768, 65535, n)) return false;
            opt.hostVersion = static_cast<int16_t>(n);
        } else if (a == "--error-base") {
            if (!number(-32768, 65535, n)) return false;
            opt.errorBase = static_cast<uint16_t>(n);
        } else if (a == "--tag") {
            if (!number(0, 65535, n)) return false;
            opt.tag = static_cast<uint16_t>(n);
        } else if (a == "--window") {
            if (!number(0, 65535, n)) return false;
            opt.window = static_cast<uint16_t>(n);
        } else if (a == "--errstr") {
            if (!number(-32768, 65535, n)) return false;
            opt.errstr = true;
            opt.errstrNumber = static_cast<uint16_t>(n);
        } else if (a == "--size") {
            if (!number(0, 65535, n)) return false;
            opt.errstrSize = static_cast<uint16_t>(n);
        } else if (a == "--refuse") {
            std::string v;
            if (!value(v)) return false;
            size_t eq = v.find('=');
            if (eq == std::string::npos || eq == 0 || !ParseNumber(v.substr(eq + 1), -32768, 65535, n)) {
                std::fprintf(stderr, "zvhost: --refuse needs NAME=ERROR, not %s\n", v.c_str());
                return false;
            }
            opt.refusals[v.substr(0, eq)] = static_cast<uint16_t>(n);
        } else if (a == "--trace-registrations")
            opt.traceRegistrations = true;
        else if (a == "--help-listing")
            opt.helpListing = true;
        else if (a == "--version")
            opt.version = true;
        else if (a == "-e") {
            if (!value(opt.line)) return false;
            opt.haveLine = true;
        } else if (a == "-h" || a == "--help") {
            Usage(stdout);
            std::exit(kExitOk);
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "zvhost: unknown option %s\n", a.c_str());
            return false;
        } else if (opt.script.empty())
            opt.script = a;
        else {
            std::fprintf(stderr, "zvhost: one script only\n");
            return false;
        }
    }
    if (!opt.script.empty() && opt.haveLine) {
        std::fprintf(stderr, "zvhost: give a script or -e, not both\n");
        return false;
    }
    if (opt.script.empty() && !opt.haveLine && !opt.helpListing && !opt.errstr && !opt.version) {
        Usage(stderr);
        return false;
    }
    return true;
}

// Prints the message into a buffer of exactly the size asked for, between
// guard bytes that show a write past either end.
bool PrintErrorText(ZvGetTextProc getErrStr, uint16_t number, uint16_t size) {
    const size_t guard = 16;
    std::vector<char> memory(size + 2 * guard, '\x5A');
    char *buffer = memory.data() + guard;
    getErrStr(number, buffer, size);
    for (size_t i = 0; i < guard; ++i)
        if (memory[i] != '\x5A' || memory[guard + size + i] != '\x5A') {
            std::fprintf(stderr, "zvhost: library fault: ZVGETERRSTR wrote outside its %u-byte buffer\n",
                         size);
            return false;
        }
    size_t n = size ? strnlen(buffer, size) : 0;
    if (size && n == size) {
        std::fprintf(stderr, "zvhost: library fault: ZVGETERRSTR left no terminating zero\n");
        return false;
    }
    std::printf("%.*s\n", static_cast<int>(n), buffer);
    return true;
}

// An export by name, as the pointer type of its declaration.
template <typename Proc>
Proc Export(HINSTANCE module, const char *name) {
    return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace

int main(int argc, char **argv) {
    Host host;
    theHost = &host;
    if (!ParseOptions(argc, argv, host.opt)) return kExitScript;
    Options &opt = host.opt;
    if (opt.library.empty()) opt.library = DefaultLibrary();

    HINSTANCE module = LoadLibrary(opt.library.c_str());
    if (!module) {
        std::fprintf(stderr, "zvhost: cannot load %s\n", opt.library.c_str());
        return kExitLoad;
    }
    auto libLoad = Export<ZvLibLoadProc>(module, "ZVLIBLOAD");
    auto libReset = Export<ZvLibResetProc>(module, "ZVLIBRESET");
    host.libFunc = Export<ZvLibFuncProc>(module, "ZVLIBFUNC");
    auto getVersion = Export<ZvGetVersionProc>(module, "ZVGETVERSION");
    auto getErrStr = Export<ZvGetTextProc>(module, "ZVGETERRSTR");
    auto getHelp = Export<ZvGetTextProc>(module, "ZVGETHELP");
    if (!libLoad || !libReset || !host.libFunc || !getVersion || !getErrStr || !getHelp) {
        std::fprintf(stderr, "zvhost: %s lacks the ZVEXT entry points\n", opt.library.c_str());
        return kExitLoad;
    }

    libLoad(0, opt.errorBase);
    uint16_t reset = libReset(opt.tag, HostService);
    if (reset != 0) std::printf("reset error %s\n", Hex(reset, 4).c_str());

    int status = kExitOk;
    if (opt.version) {
        uint16_t version = 0;
        char name[256] = "";
        getVersion(&version, name, sizeof name);
        std::printf("version %u %s\n", version, name);
    }
    if (opt.helpListing) {
        char line[256];
        for (uint16_t n = 0; n < 1000 && getHelp(n, line, sizeof line); ++n) std::printf("%s\n", line);
    }
    if (opt.errstr && !PrintErrorText(getErrStr, opt.errstrNumber, opt.errstrSize)) status = kExitProtocol;

    std::vector<std::string> lines;
    if (opt.haveLine) {
        lines.push_back(opt.line);
    } else if (!opt.script.empty()) {
        std::ifstream in(opt.script, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "zvhost: cannot read %s\n", opt.script.c_str());
            return kExitScript;
        }
        std::stringstream all;
        all << in.rdbuf();
        std::string line;
        while (std::getline(all, line)) lines.push_back(line);
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        host.lineNumber = static_cast<int>(i + 1);
        if (!host.Run(lines[i])) return kExitScript;
    }
    std::fflush(stdout);
    if (host.protocolFault) status = kExitProtocol;
    FreeLibrary(module);
    return status;
}
