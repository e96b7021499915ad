#include "runner16.h"

#include "answers16.h"
#include "desktop16.h"
#include "service16.h"
#include "text16.h"

RunSettings runSettings;
bool refusedOne;

namespace {

constexpr uint8_t kMaxRegistered = 48;
constexpr uint8_t kMaxVariables = 12;

struct Registered {
    char name[kMaxName];  // upper case
    uint8_t type;         // TYPE_FUNCTION or TYPE_INT
    int32_t value;        // the function's index, or the constant
};
Registered registered[kMaxRegistered];
uint8_t registeredCount;
char offered[kMaxRegistered][kMaxName];
uint8_t offeredCount;

struct Value {
    enum Kind : uint8_t { Int, Text, Error } kind;
    int32_t number;
    char text[kMaxText + 1];
};

struct Variable {
    char name[kMaxName];
    Value value;
};
Variable variables[kMaxVariables];
uint8_t variableCount;

Statement statement;
Value answer;
Argument args[kMaxArgs];

Registered *FindRegistered(const char *upperName, uint8_t type) {
    for (uint8_t i = 0; i < registeredCount; ++i)
        if (registered[i].type == type && SameText(registered[i].name, upperName)) return &registered[i];
    return nullptr;
}

Variable *FindVariable(const char *name) {
    for (uint8_t i = 0; i < variableCount; ++i)
        if (SameText(variables[i].name, name)) return &variables[i];
    return nullptr;
}

void Show(const Value &v) {
    switch (v.kind) {
    case Value::Int:
        Put("int ");
        PutNumber(v.number);
        break;
    case Value::Text:
        Put("str ");
        Put(v.text);
        break;
    default:
        Put("error ");
        PutHex(static_cast<uint16_t>(v.number), 4);
        break;
    }
    EndLine();
}

// An operand as a call's argument. NULLTEXT, when it is no variable or
// constant, is a null text pointer.
bool Resolve(const Operand &op, Argument &arg, const char *&error) {
    arg.kind = Argument::Int;
    arg.text = nullptr;
    arg.number = op.number;
    if (op.kind == Operand::Text) {
        arg.kind = Argument::Text;
        arg.text = const_cast<char *>(op.text);  // the statement's own copy
        return true;
    }
    if (op.kind == Operand::Int) return true;
    if (Variable *var = FindVariable(op.text)) {
        if (var->value.kind == Value::Text) {
            arg.kind = Argument::Text;
            arg.text = var->value.text;  // the variable's own bytes
        }
        arg.number = var->value.number;
        return true;
    }
    char upper[kMaxName];
    CopyText(upper, kMaxName, op.text);
    UpperName(upper);
    if (Registered *constant = FindRegistered(upper, TYPE_INT)) {
        arg.number = constant->value;
        return true;
    }
    if (SameText(upper, "NULLTEXT")) {
        arg.kind = Argument::Null;
        return true;
    }
    error = "unknown name";
    return false;
}

// One call of the library's function at index, through the entry the
// options name.
void CallLibrary(Argument *callArgs, uint16_t index, uint8_t count, uint16_t itemCount, Value &out) {
    BeginCall(callArgs, count, itemCount);
    uint16_t status;
    bool shortEntry = runSettings.options->shortEntry;
    if (shortEntry)
        status = CallShortFunc(*runSettings.library, CallBlockPointer(), 0, index, runSettings.service,
                               runSettings.window);
    else
        status = CallFunc(*runSettings.library, CallBlockPointer(), index, runSettings.service,
                          runSettings.window);
    // ZVLIBFUNC presets the result type; ZVLIBSFUNC leaves the block alone.
    uint8_t type = CallResultType();
    if (!shortEntry && type != TYPE_INT) Fault("ZVLIBFUNC left resultType other than TYPE_INT");
    if (shortEntry && type == TYPE_INT) Fault("ZVLIBSFUNC wrote the call block's resultType");
    EndCall();
    if (callResult.count > 0 && callResult.type == TYPE_INT) {
        out.kind = Value::Int;
        out.number = static_cast<int32_t>(callResult.value);
    } else if (callResult.count > 0 && callResult.type == TYPE_STRING) {
        out.kind = Value::Text;
        out.number = 0;
        CopyText(out.text, sizeof out.text, callResult.text);
    } else {
        out.kind = Value::Error;
        out.number = status;
    }
}

// --nested: VAL("A") and ZVGETVERSION into the library while it waits in
// another call for an argument; each must answer as it does on its own, and
// the outer call goes on as if nothing had come between.
void NestedCall() {
    static char text[2];
    static Argument arg;
    static Value value;
    Registered *val = FindRegistered("VAL", TYPE_FUNCTION);
    if (!val) return;
    SaveCall();
    text[0] = 'A';
    text[1] = '\0';
    arg.kind = Argument::Text;
    arg.text = text;
    CallLibrary(&arg, static_cast<uint16_t>(val->value), 1, 2, value);
    if (value.kind != Value::Int || value.number != 65)
        Fault("a nested call of VAL(\"A\") did not answer 65");
    uint16_t version = 0;
    char name[8] = "";
    CallGetVersion(*runSettings.library, &version, name, sizeof name);
    if (version != 10 || !SameText(name, "ZVEXT"))
        Fault("a nested call of ZVGETVERSION did not answer 10 ZVEXT");
    RestoreCall();
}

bool ResolveAll(const Expr &expr, uint8_t from, const char *&error) {
    for (uint8_t i = from; i < expr.argCount; ++i)
        if (!Resolve(expr.args[i], args[i - from], error)) return false;
    return true;
}

bool Call(const Expr &expr, Value &out, const char *&error) {
    char upper[kMaxName];
    CopyText(upper, kMaxName, expr.function);
    UpperName(upper);
    // The library's functions first, so that one of its names always reaches it.
    if (Registered *fn = FindRegistered(upper, TYPE_FUNCTION)) {
        if (!ResolveAll(expr, 0, error)) return false;
        CallLibrary(args, static_cast<uint16_t>(fn->value), expr.argCount,
                    static_cast<uint16_t>(expr.argCount + 1), out);
        return true;
    }
    // CALLINDEX(index, itemCount, arg...): a call of any index with any
    // item count, for the cases no script name reaches.
    if (SameText(upper, "CALLINDEX")) {
        if (expr.argCount < 2 || expr.args[0].kind != Operand::Int || expr.args[1].kind != Operand::Int) {
            error = "CALLINDEX takes an index, an item count and the arguments";
            return false;
        }
        if (!ResolveAll(expr, 2, error)) return false;
        CallLibrary(args, static_cast<uint16_t>(expr.args[0].number), static_cast<uint8_t>(expr.argCount - 2),
                    static_cast<uint16_t>(expr.args[1].number), out);
        return true;
    }
    if (IsHostFunction(upper)) {
        if (!ResolveAll(expr, 0, error)) return false;
        out.kind = Value::Int;
        return CallHostFunction(upper, args, expr.argCount, out.number, error);
    }
    error = "unknown function";
    return false;
}

bool Evaluate(const Expr &expr, Value &out, const char *&error) {
    if (expr.isCall) return Call(expr, out, error);
    const Operand &op = expr.value;
    if (op.kind == Operand::Text) {
        out.kind = Value::Text;
        out.number = 0;
        CopyText(out.text, sizeof out.text, op.text);
        return true;
    }
    if (op.kind == Operand::Name) {
        if (Variable *var = FindVariable(op.text)) {
            out = var->value;
            return true;
        }
    }
    Argument arg;
    if (!Resolve(op, arg, error)) return false;
    if (arg.kind == Argument::Null) {
        error = "NULLTEXT is an argument only";
        return false;
    }
    out.kind = Value::Int;
    out.number = arg.number;
    return true;
}

}  // namespace

uint16_t OnRegister(const char *name, uint8_t type, uint32_t value) {
    if (offeredCount < kMaxRegistered) CopyText(offered[offeredCount++], kMaxName, name);
    const Options &opt = *runSettings.options;
    for (uint8_t i = 0; i < opt.refusalCount; ++i)
        if (SameText(opt.refusals[i].name, name)) {
            refusedOne = true;
            return opt.refusals[i].error;
        }
    char upper[kMaxName];
    CopyText(upper, kMaxName, name);
    UpperName(upper);
    Registered *entry = FindRegistered(upper, type);
    if (!entry && registeredCount < kMaxRegistered) entry = &registered[registeredCount++];
    if (!entry) {
        Fault("more registrations than the host keeps");
        return 1;
    }
    CopyText(entry->name, kMaxName, upper);
    entry->type = type;
    // A function's index is the low word; the high word is the tag.
    entry->value = type == TYPE_FUNCTION ? static_cast<int32_t>(value & 0xFFFF) : static_cast<int32_t>(value);
    return 0;
}

void EnableNestedCalls() { hostSettings.nestedCall = NestedCall; }

bool WasOffered(const char *name) {
    for (uint8_t i = 0; i < offeredCount; ++i)
        if (SameText(offered[i], name)) return true;
    return false;
}

bool RunLine(const char *line, uint16_t length) {
    const char *error = "";
    bool ok = ParseLine(line, length, statement, error);
    if (ok && statement.kind != Statement::Empty) ok = Evaluate(statement.expr, answer, error);
    if (!ok) {
        char head[24] = "line ";
        FormatDecimal(callLine, head + 5);
        Message(head, ": ", error);
        return false;
    }
    switch (statement.kind) {
    case Statement::Empty: break;
    case Statement::Assign: {
        Variable *var = FindVariable(statement.variable);
        if (!var) {
            if (variableCount == kMaxVariables) {
                Message("too many variables: ", statement.variable);
                return false;
            }
            var = &variables[variableCount++];
            CopyText(var->name, kMaxName, statement.variable);
        }
        var->value = answer;
        if (statement.expr.isCall) Show(answer);
        break;
    }
    case Statement::Call:
    case Statement::Print: Show(answer); break;
    }
    return true;
}
