// The exported entry points: load and unload, registration, dispatch and
// the version query. No exception of the platform's leaves them: the call
// then answers as a bad call.
#include "frame.h"

#include <string.h>

uint16_t WINAPI LIBMAIN(HINSTANCE instance, uint16_t, uint16_t, const char *) {
    libraryInstance = instance;
    return 1;
}

uint16_t WINAPI WEP(int16_t) { return 1; }

uint16_t WINAPI ZVLIBLOAD(int32_t, uint16_t base) {
    errorBase = base;
    return 0;
}

static uint16_t Register(uint16_t registrationTag, HostServiceProc service) {
    hostService = service;
    int16_t version = static_cast<int16_t>(service(HSVC_GET_VERSION, nullptr, nullptr, 0, 0, 0));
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
        functionAnswer = static_cast<uint16_t>(
            service(HSVC_REGISTER, nullptr, FunctionTable[i].name, FunctionTable[i].kind, 0, value));
        if (functionAnswer != 0) break;
    }
    for (int i = 0; i < CONSTANT_COUNT; ++i) {
        uint16_t answer =
            static_cast<uint16_t>(service(HSVC_REGISTER, nullptr, ConstantTable[i].name, TYPE_INT, 0,
                                          static_cast<int32_t>(ConstantTable[i].value)));
        if (answer != 0) return answer;
    }
    return functionAnswer;
}

uint16_t WINAPI ZVLIBRESET(uint16_t registrationTag, HostServiceProc service) {
    try {
        return Register(registrationTag, service);
    } catch (...) {
        return 0xFFFF;
    }
}

// A function that needs n arguments answers ERR_TOO_FEW_ARGS to an
// itemCount of n or less, before any service request.
static uint16_t Handle(CallBlock *call, uint16_t index) {
    const FunctionEntry &entry = FunctionTable[index];
    if (entry.arguments > 0 && call->itemCount <= entry.arguments) return ERR_TOO_FEW_ARGS;
    try {
        return entry.handler(call, call->argTop);
    } catch (...) {
        return ERR_BAD_CALL;
    }
}

uint16_t WINAPI ZVLIBFUNC(uint16_t, CallBlock *call, uint16_t index, HostServiceProc service,
                          uint16_t window) {
    hostService = service;
    hostWindow = window;
    if (!call) return ERR_BAD_CALL;
    call->resultType = TYPE_INT;
    if (index >= FUNCTION_COUNT) return ERR_BAD_CALL;
    return Handle(call, index);
}

// Every registered function is a TYPE_FUNCTION served by ZVLIBFUNC, and every
// handler needs a call block and its argument-stack top. So the pointer is
// taken as the call's block, left as the host set it, and the arguments are
// found through its argTop; the word is never used as an address.
uint16_t WINAPI ZVLIBSFUNC(void *pointer, uint16_t, uint16_t index, HostServiceProc service,
                           uint16_t window) {
    hostService = service;
    hostWindow = window;
    if (!pointer || index >= FUNCTION_COUNT) return ERR_BAD_CALL;
    return Handle(static_cast<CallBlock *>(pointer), index);
}

uint16_t WINAPI ZVGETVERSION(uint16_t *version, char *buffer, uint16_t size) {
    if (version) *version = LIBRARY_VERSION;
    if (buffer && strlen(ModuleName) < size) memcpy(buffer, ModuleName, strlen(ModuleName) + 1);
    return 0;
}
