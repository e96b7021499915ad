// The library's state and the access routines every handler uses.
#include "frame.h"
#include "resource.h"

HINSTANCE libraryInstance;
uint16_t errorBase;
HostServiceProc hostService;
uint16_t hostWindow;
char ResultBuffer[ZV_BUFFER_SIZE];
char PathInputBuffer[ZV_BUFFER_SIZE];
char FilterBuffer[ZV_BUFFER_SIZE];
const char ModuleName[] = "ZVEXT";
const char ModuleDescription[] = ZVEXT_DESCRIPTION;

intptr_t ServiceRequest(uint16_t op, LPVOID target, LPCSTR name, uint16_t type, intptr_t value) {
    return hostService(op, target, name, type, 0, value);
}

static LPSTR ArgSlot(LPSTR argTop, int16_t k) { return ZvFarAdd(argTop, -ZV_SLOT_SIZE * k); }

int16_t GetIntArg(LPSTR argTop, int16_t k) {
    return static_cast<int16_t>(ServiceRequest(HSVC_GET_INT_ARG, ArgSlot(argTop, k), nullptr, 0, 0));
}

LPSTR GetStringArg(LPSTR argTop, int16_t k) {
    return ZvFarTextFromValue(ServiceRequest(HSVC_GET_STRING_ARG, ArgSlot(argTop, k), nullptr, 0, 0));
}

uint16_t SetResult(LPCALLBLOCK call, uint16_t type, int32_t value) {
    return static_cast<uint16_t>(ServiceRequest(HSVC_SET_RESULT, call, nullptr, type, value));
}

uint16_t SetTextResult(LPCALLBLOCK call, LPCSTR text) {
    return static_cast<uint16_t>(
        ServiceRequest(HSVC_SET_RESULT, call, nullptr, TYPE_STRING, ZvFarToValue(text)));
}

uint16_t CallItemCount(LPCALLBLOCK call) {
    CallBlock block;
    ZvFarRead(&block, call, sizeof block);
    return block.itemCount;
}
