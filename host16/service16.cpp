#include "service16.h"

#include "answers16.h"
#include "text16.h"

HostSettings hostSettings = {12, false, nullptr};
CallResult callResult;
uint16_t callLine;
bool protocolFault;

namespace {

constexpr uint8_t kNoType = 0x77;
constexpr uint8_t kOwnMarks[3] = {0xA5, 0x5A, 0xC3};

CallBlock block;
uint8_t argStack[kSlotSize * (kMaxArgs + 1)];
Argument *callArgs;
uint8_t callCount;
uint16_t callItemCount;
bool inCall;
bool nested;

// The call kept aside by SaveCall: one level, since only the outer call
// nests one.
struct SavedCall {
    CallBlock block;
    uint8_t argStack[kSlotSize * (kMaxArgs + 1)];
    Argument *args;
    uint8_t count;
    uint16_t itemCount;
    bool inCall;
    CallResult result;
} saved;

bool SameFar(FarPointer a, FarPointer b) { return a.selector == b.selector && a.offset == b.offset; }

// The argument a request's target addresses, or null after a fault.
Argument *ArgAt(FarPointer target) {
    FarPointer top = block.argTop;
    uint16_t below = static_cast<uint16_t>(top.offset - target.offset);
    if (!inCall || target.selector != top.selector || target.offset >= top.offset || below % kSlotSize) {
        Fault("argument request for an address that is no argument slot");
        return nullptr;
    }
    uint16_t k = below / kSlotSize;
    if (k > callCount) {
        char text[40];
        FormatDecimal(k, text);
        Fault("argument requested past the call's arguments: ", text);
        return nullptr;
    }
    const uint8_t *slot = argStack + kSlotSize * (callCount - k);
    if ((slot[0] | (slot[1] << 8)) != k) {
        Fault("an argument slot does not hold its argument");
        return nullptr;
    }
    return &callArgs[k - 1];
}

uint32_t TextAnswer(Argument &arg) {
    const char *text = arg.text;
    if (arg.kind == Argument::Null) return 0;
    if (arg.kind == Argument::Int) {
        FormatDecimal(arg.number, arg.numberText);
        text = arg.numberText;
    }
    FarPointer p = Win16NearToFar(text);
    return (static_cast<uint32_t>(p.selector) << 16) | p.offset;
}

uint16_t IntAnswer(const Argument &arg) {
    if (arg.kind == Argument::Text) return static_cast<uint16_t>(LeadingInteger(arg.text));
    return static_cast<uint16_t>(arg.kind == Argument::Int ? arg.number : 0);
}

// Copies a text of the library's, which ends within limit bytes, into to;
// false when it has no end there.
bool CopyFarText(FarPointer p, char *to, uint16_t limit, uint16_t &length) {
    for (length = 0; length < limit; ++length) {
        to[length] = static_cast<char>(Win16FarReadByte(p, length));
        if (to[length] == '\0') return true;
    }
    to[limit] = '\0';
    return false;
}

uint32_t Register(FarPointer farName, uint16_t type, uint32_t value) {
    char name[kMaxName];
    uint16_t length = 0;
    if (farName.selector == 0) {
        Fault("registration without a name");
        return 1;
    }
    if (!CopyFarText(farName, name, kMaxName - 1, length)) {
        Fault("registration of a name longer than ", "31 bytes");
        return 1;
    }
    if (hostSettings.traceRegistrations) {
        Put("register ");
        Put(name);
        Put(" type=");
        PutHex(type, 2);
        Put(" value=");
        PutHex(value, 8);
        EndLine();
    }
    if (type != TYPE_FUNCTION && type != TYPE_INT) {
        Fault("registration of a type other than a function or an integer: ", name);
        return 0;
    }
    return OnRegister(name, static_cast<uint8_t>(type), value);
}

uint32_t SetResult(FarPointer target, uint16_t type, uint32_t value) {
    if (!inCall || !SameFar(target, Win16NearToFar(&block))) {
        Fault("result for a block that is not the call's");
        return 1;
    }
    if (++callResult.count > 1) Fault("result set twice");
    callResult.type = static_cast<uint8_t>(type);
    callResult.value = value;
    callResult.length = 0;
    callResult.text[0] = '\0';
    if (type == TYPE_STRING) {
        // Copied now: the text may lie in the library's stack.
        FarPointer text = Win16ResultPointer(value);
        if (text.selector && !CopyFarText(text, callResult.text, kMaxText, callResult.length))
            Fault("a text result longer than the host takes");
    } else if (type != TYPE_INT) {
        char hex[12];
        FormatHex(type, 2, hex);
        Fault("result of type ", hex);
    }
    return 0;
}

}  // namespace

void Fault(const char *text, const char *more) {
    char head[40] = "line ";
    FormatDecimal(callLine, head + 5);
    uint16_t n = TextLength(head);
    CopyText(head + n, static_cast<uint16_t>(sizeof head - n), ": library fault: ");
    Message(head, text, more);
    protocolFault = true;
}

void BeginCall(Argument *args, uint8_t count, uint16_t itemCount) {
    callArgs = args;
    callCount = count;
    // One slot per argument below the top, and one above it so that the top
    // itself is an address inside the stack. Argument k is at top - 10 k.
    for (uint16_t i = 0; i < sizeof argStack; ++i) argStack[i] = 0;
    for (uint8_t k = 1; k <= count; ++k) {
        uint8_t *slot = argStack + kSlotSize * (count - k);
        slot[0] = k;
        slot[1] = 0;
        slot[2] = args[k - 1].kind == Argument::Text ? 1 : 0;
        if (args[k - 1].kind == Argument::Text) args[k - 1].length = TextLength(args[k - 1].text);
    }
    // The host's own bytes hold marks the library must leave alone.
    block.hostOwn0[0] = kOwnMarks[0];
    block.hostOwn0[1] = kOwnMarks[1];
    block.hostOwn1 = kOwnMarks[2];
    block.resultType = kNoType;
    block.itemCount = itemCount;
    block.argTop = Win16NearToFar(argStack + kSlotSize * count);
    callItemCount = itemCount;
    callResult.count = 0;
    inCall = true;
}

void SaveCall() {
    saved.block = block;
    for (uint16_t i = 0; i < sizeof argStack; ++i) saved.argStack[i] = argStack[i];
    saved.args = callArgs;
    saved.count = callCount;
    saved.itemCount = callItemCount;
    saved.inCall = inCall;
    saved.result = callResult;
}

void RestoreCall() {
    block = saved.block;
    for (uint16_t i = 0; i < sizeof argStack; ++i) argStack[i] = saved.argStack[i];
    callArgs = saved.args;
    callCount = saved.count;
    callItemCount = saved.itemCount;
    inCall = saved.inCall;
    callResult = saved.result;
}

FarPointer CallBlockPointer() { return Win16NearToFar(&block); }
uint8_t CallResultType() { return block.resultType; }

void EndCall() {
    inCall = false;
    FarPointer top = Win16NearToFar(argStack + kSlotSize * callCount);
    if (block.hostOwn0[0] != kOwnMarks[0] || block.hostOwn0[1] != kOwnMarks[1] ||
        block.hostOwn1 != kOwnMarks[2])
        Fault("the library wrote the call block's bytes of the host's own (0, 1 or 3)");
    if (block.itemCount != callItemCount || block.argTop.offset != top.offset ||
        block.argTop.selector != top.selector)
        Fault("the library changed the call block's itemCount or argTop");
    for (uint8_t k = 1; k <= callCount; ++k) {
        const Argument &arg = callArgs[k - 1];
        if (arg.kind == Argument::Text && TextLength(arg.text) != arg.length) {
            char number[12];
            FormatDecimal(k, number);
            Fault("a text argument changed its length: argument ", number);
        }
    }
}

extern "C" uint32_t HostService(uint16_t op, FarPointer target, FarPointer name, uint16_t type, uint16_t aux,
                                uint32_t value) {
    if (aux != 0) Fault("aux is not 0");
    switch (op) {
    case HSVC_GET_VERSION: return static_cast<uint16_t>(hostSettings.version);
    case HSVC_REGISTER: return Register(name, type, value);
    case HSVC_GET_INT_ARG:
    case HSVC_GET_STRING_ARG: {
        if (hostSettings.nestedCall && inCall && !nested) {
            nested = true;
            hostSettings.nestedCall();
            nested = false;
        }
        Argument *arg = ArgAt(target);
        if (!arg) return 0;
        return op == HSVC_GET_INT_ARG ? IntAnswer(*arg) : TextAnswer(*arg);
    }
    case HSVC_SET_RESULT: return SetResult(target, type, value);
    default: {
        char number[12];
        FormatDecimal(op, number);
        Fault("unknown service ", number);
        return 0;
    }
    }
}
