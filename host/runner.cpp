/*
 * Carries a script line from text to printed result. Run parses it, Evaluate separates calls from
 * plain operands, and Resolve turns operands into pointers, either into the variables or into a
 * shared list of temporaries. Registration fills the function and constant tables that Call and
 * Resolve search, so it has to come before the script. A library function's result is read from
 * the frame; its status matters only when the frame holds no usable result. Script errors end the
 * line with false, while library faults only set a flag.
 */
#include "runner.h"

#include <cstdio>

#include "host_functions.h"

namespace zvhost {

namespace {

// Changes ASCII letters only, whatever the locale. Table keys and lookups both pass through it,
// which makes function and constant names case-insensitive.
std::string Upper(std::string s) {
    for (char &c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
}

// Pads with zeros to `digits`: Hex(31, 4) gives 0x001F. A 32-bit value needs at most eight digits,
// so those calls fit the buffer.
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

}  // namespace

Value Value::OfInt(int32_t n) {
    Value v;
    v.number = n;
    return v;
}

Value Value::OfText(const std::string &s) {
    Value v;
    v.kind = Text;
    v.bytes.assign(s.begin(), s.end());
    v.bytes.push_back('\0');
    return v;
}

Runner::Runner(const Options &options) : opt(options) {
    version = options.hostVersion;
    refusals = options.refusals;
}

void Runner::Fault(const std::string &message) {
    std::fprintf(stderr, "zvhost: line %d: library fault: %s\n", lineNumber, message.c_str());
    protocolFault = true;
}

uint16_t Runner::Register(const std::string &name, uint16_t type, intptr_t value) {
    if (opt.traceRegistrations)
        std::printf("register %s type=%s value=%s\n", name.c_str(), Hex(type, 2).c_str(),
                    Hex(static_cast<uint32_t>(value), 8).c_str());
    // Recorded before the refusal check, so a refused name still counts as offered.
    offered.insert(name);
    if (uint16_t refused = Refusal(name)) {
        refusedOne = true;
        return refused;
    }
    // The tables use upper-case keys, while `offered` keeps the library's spelling. A type that is
    // neither of these raises a fault, yet the library still gets 0.
    if (type == TYPE_FUNCTION)
        functions_[Upper(name)] = static_cast<uint16_t>(value & 0xFFFF);  // the high word is the tag
    else if (type == TYPE_INT)
        constants_[Upper(name)] = static_cast<int32_t>(value);
    else
        Fault("registration of " + name + " with type " + Hex(type, 2));
    return 0;
}

uint16_t Runner::ResultSet(const CallResult &result) {
    if (result.count > 1) Fault("result set twice");
    return 0;
}

// A variable hides a constant of the same name and is returned as its own storage, so a write
// through the pointer changes the variable. Variables match by exact case, constants in any case.
// Other operands are appended to temporaries_, which can move earlier ones unless the caller has
// reserved room.
bool Runner::Resolve(const Operand &operand, Value *&out, std::string &error) {
    switch (operand.kind) {
    case Operand::Text: temporaries_.push_back(Value::OfText(operand.text)); break;
    case Operand::Int: temporaries_.push_back(Value::OfInt(operand.number)); break;
    case Operand::Name: {
        auto var = variables_.find(operand.text);
        if (var != variables_.end()) {
            out = &var->second;
            return true;
        }
        auto constant = constants_.find(Upper(operand.text));
        if (constant == constants_.end()) {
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

bool Runner::CallHost(const Expr &expr, Value &out, std::string &error) {
    std::vector<HostArgument> args;
    for (const Operand &operand : expr.args) {
        Value *v = nullptr;
        if (!Resolve(operand, v, error)) return false;
        // Reads the operand out before the next Resolve, so growth of temporaries_ does no harm
        // and nothing is reserved here.
        args.push_back(HostArgument{v->kind == Value::Text, v->text(), v->number});
    }
    temporaries_.clear();
    int32_t answer = 0;
    if (!CallHostFunction(Upper(expr.function), args, answer, error)) return false;
    out = Value::OfInt(answer);
    return true;
}

bool Runner::Call(const Expr &expr, Value &out, std::string &error) {
    // The library's functions first, so that one of its names always reaches it.
    auto fn = functions_.find(Upper(expr.function));
    if (fn == functions_.end() && IsHostFunction(Upper(expr.function))) return CallHost(expr, out, error);
    if (fn == functions_.end()) {
        error = "unknown function " + expr.function;
        return false;
    }
    temporaries_.clear();
    // Each operand adds at most one temporary, so this capacity is enough.
    temporaries_.reserve(expr.args.size());  // pointers into it stay valid
    std::vector<Argument> args;
    for (const Operand &operand : expr.args) {
        Value *v = nullptr;
        if (!Resolve(operand, v, error)) return false;
        Argument arg;
        // A text goes as a pointer to its stored bytes, while an error value kept in a variable
        // goes as its plain number.
        if (v->kind == Value::Text)
            arg.text = &v->bytes;
        else
            arg.number = v->number;
        args.push_back(arg);
    }
    // The count passed is one more than the script's arguments: f(1, 2) passes 3.
    uint16_t status = ServiceHost::Call(libFunc, fn->second, std::move(args),
                                        static_cast<uint16_t>(expr.args.size() + 1), opt.window);
    const CallResult &result = frame.Result();
    // Without an integer or text result the status becomes an Error value. The statement still
    // succeeds, so the script goes on.
    if (result.count > 0 && result.type == TYPE_INT) {
        out = Value::OfInt(static_cast<int32_t>(result.value));
    } else if (result.count > 0 && result.type == TYPE_STRING) {
        out = Value::OfText(result.text);
    } else {
        out = Value{};
        out.kind = Value::Error;
        out.number = status;
    }
    // Has to follow the last use of `result`, which comes from the frame.
    frame.Clear();
    temporaries_.clear();
    return true;
}

bool Runner::Evaluate(const Expr &expr, Value &out, std::string &error) {
    if (expr.isCall) return Call(expr, out, error);
    Value *v = nullptr;
    if (!Resolve(expr.value, v, error)) return false;
    // Copied before the clear, because v may point into temporaries_.
    out = *v;
    temporaries_.clear();
    return true;
}

bool Runner::Run(const std::string &line) {
    Statement st;
    std::string error;
    Value value;
    bool ok = ParseLine(line, st, error);
    if (ok && st.kind != Statement::Empty) ok = Evaluate(st.expr, value, error);
    if (!ok) {
        std::fprintf(stderr, "zvhost: line %d: %s\n", lineNumber, error.c_str());
        return false;
    }
    switch (st.kind) {
    case Statement::Empty: break;
    case Statement::Assign:
        variables_[st.variable] = value;
        // Assigning a literal or a name prints nothing; only a call shows its result.
        if (st.expr.isCall) std::printf("%s\n", Show(value).c_str());
        break;
    case Statement::Call:
    case Statement::Print: std::printf("%s\n", Show(value).c_str()); break;
    }
    // Pushes this line's output out before the next one runs, which keeps it in order with
    // messages on stderr.
    std::fflush(stdout);
    return true;
}

}  // namespace zvhost
