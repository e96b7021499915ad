// The exported entry points: load and unload, registration, dispatch and
// the version query. Each call that reaches the host or the system runs
// through the layer's ZvRunEntry, which answers a call it cannot serve (a
// fault of the platform, another task's call still open) as a bad call.
#include <stddef.h>

#include "frame.h"
#include "win16/entry.h"

#include <string.h>

uint16_t WINAPI LIBMAIN(HINSTANCE instance, uint16_t, uint16_t, LPCSTR) {
    libraryInstance = instance;
    return 1;
}

uint16_t WINAPI WEP(int16_t) { return 1; }

static uint16_t Load(void *context) {
    errorBase = *static_cast<uint16_t *>(context);
    return 0;
}

uint16_t WINAPI ZVLIBLOAD(int32_t, uint16_t base) {
    return ZvRunEntry(Load, &base, ERR_BAD_CALL, ERR_BAD_CALL);
}

// A call made while another is open (the host's service calling in, a
// dialog's callback) brings its own service and window; when it ends, the
// open call goes on with its own.
typedef struct OpenCall {
    HostServiceProc service;
    uint16_t window;
} OpenCall;

static OpenCall EnterCall(HostServiceProc service, uint16_t window) {
    OpenCall outer = {hostService, hostWindow};
    hostService = service;
    hostWindow = window;
    return outer;
}

static void LeaveCall(const OpenCall *outer) {
    if (ZvEntryDepth() <= 1) return;
    hostService = outer->service;
    hostWindow = outer->window;
}

typedef struct Registration {
    uint16_t tag;
    HostServiceProc service;
} Registration;

static uint16_t Register(uint16_t registrationTag) {
    int16_t version = static_cast<int16_t>(ServiceRequest(HSVC_GET_VERSION, nullptr, nullptr, 0, 0));
    // The error below the base; with base 1 that would read as success, so
    // it is then 0xFFFF, the answer of base 0.
    if (version < ZV_MIN_HOST_VERSION) {
        uint16_t answer = static_cast<uint16_t>(errorBase - 1);
        return answer != 0 ? answer : 0xFFFF;
    }

    // A refused function ends the functions; the constants are offered all
    // the same. A refused constant is the answer; otherwise a refused
    // function is, so that a refusal is never reported as success.
    uint16_t functionAnswer = 0;
    for (uint16_t i = 0; i < FUNCTION_COUNT; ++i) {
        intptr_t value = static_cast<intptr_t>((static_cast<uint32_t>(registrationTag) << 16) | i);
        functionAnswer = static_cast<uint16_t>(ServiceRequest(
            HSVC_REGISTER, nullptr, ZvNearToFar(FunctionTable[i].name), FunctionTable[i].kind, value));
        if (functionAnswer != 0) break;
    }
    for (uint16_t i = 0; i < CONSTANT_COUNT; ++i) {
        uint16_t answer =
            static_cast<uint16_t>(ServiceRequest(HSVC_REGISTER, nullptr, ZvNearToFar(ConstantTable[i].name),
                                                 TYPE_INT, static_cast<int32_t>(ConstantTable[i].value)));
        if (answer != 0) return answer;
    }
    return functionAnswer;
}

static uint16_t Reset(void *context) {
    const Registration *r = static_cast<const Registration *>(context);
    OpenCall outer = EnterCall(r->service, hostWindow);
    uint16_t answer = Register(r->tag);
    LeaveCall(&outer);
    return answer;
}

uint16_t WINAPI ZVLIBRESET(uint16_t registrationTag, HostServiceProc service) {
    Registration r = {registrationTag, service};
    return ZvRunEntry(Reset, &r, ERR_BAD_CALL, 0xFFFF);
}

typedef struct Dispatch {
    LPCALLBLOCK call;
    uint16_t index;
    HostServiceProc service;
    uint16_t window;
    uint16_t presetResultType; /* ZVLIBFUNC sets resultType, ZVLIBSFUNC leaves it */
} Dispatch;

// A function that needs n arguments answers ERR_TOO_FEW_ARGS to an
// itemCount of n or less, before any service request.
static uint16_t Handle(LPCALLBLOCK call, uint16_t index) {
    const FunctionEntry &entry = FunctionTable[index];
    CallBlock block;
    ZvFarRead(&block, call, sizeof block);
    if (entry.arguments > 0 && block.itemCount <= entry.arguments) return ERR_TOO_FEW_ARGS;
    return entry.handler(call, block.argTop);
}

static uint16_t Serve(void *context) {
    const Dispatch *d = static_cast<const Dispatch *>(context);
    OpenCall outer = EnterCall(d->service, d->window);
    uint16_t answer = ERR_BAD_CALL;
    if (d->call) {
        if (d->presetResultType) ZvFarSet(ZvFarBytes(d->call), offsetof(CallBlock, resultType), TYPE_INT);
        if (d->index < FUNCTION_COUNT) answer = Handle(d->call, d->index);
    }
    LeaveCall(&outer);
    return answer;
}

uint16_t WINAPI ZVLIBFUNC(uint16_t, LPCALLBLOCK call, uint16_t index, HostServiceProc service,
                          uint16_t window) {
    Dispatch d = {call, index, service, window, 1};
    return ZvRunEntry(Serve, &d, ERR_BAD_CALL, ERR_BAD_CALL);
}

// Every registered function is a TYPE_FUNCTION served by ZVLIBFUNC, and every
// handler needs a call block and its argument-stack top. So the pointer is
// taken as the call's block, left as the host set it, and the arguments are
// found through its argTop; the word is never used as an address.
uint16_t WINAPI ZVLIBSFUNC(ZV_FAR(void) pointer, uint16_t, uint16_t index, HostServiceProc service,
                           uint16_t window) {
    Dispatch d = {ZvFarRecord<CallBlock>(pointer), index, service, window, 0};
    return ZvRunEntry(Serve, &d, ERR_BAD_CALL, ERR_BAD_CALL);
}

uint16_t WINAPI ZVGETVERSION(ZV_FAR(uint16_t) version, ZV_FAR(char) buffer, uint16_t size) {
    uint16_t number = LIBRARY_VERSION;
    if (version) ZvFarWrite(version, &number, sizeof number);
    size_t n = strlen(ModuleName);
    if (buffer && n < size) ZvFarWrite(buffer, ModuleName, n + 1);
    return 0;
}
