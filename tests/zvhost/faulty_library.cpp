// A library that breaks the host protocol on purpose, so the tests can show
// that zvhost catches each fault instead of printing a result.
#include <cstring>

#include "zvext.h"

namespace {
HostServiceProc service;
}

extern "C" {

uint16_t ZVLIBLOAD(int32_t, uint16_t) { return 0; }

uint16_t ZVLIBRESET(uint16_t tag, HostServiceProc s) {
    service = s;
    const char *names[] = {"READPAST", "TWICE", "GROW"};
    for (uint16_t i = 0; i < 3; ++i)
        service(HSVC_REGISTER, nullptr, names[i], TYPE_FUNCTION, 0, (static_cast<intptr_t>(tag) << 16) | i);
    return 0;
}

uint16_t ZVLIBFUNC(uint16_t, CallBlock *call, uint16_t index, HostServiceProc s, uint16_t) {
    char *top = call->argTop;
    switch (index) {
    case 0:  // an argument the script did not pass
        s(HSVC_GET_INT_ARG, top - 10 * 2, nullptr, 0, 0, 0);
        return static_cast<uint16_t>(s(HSVC_SET_RESULT, call, nullptr, TYPE_INT, 0, 1));
    case 1:  // two results
        s(HSVC_SET_RESULT, call, nullptr, TYPE_INT, 0, 1);
        return static_cast<uint16_t>(s(HSVC_SET_RESULT, call, nullptr, TYPE_INT, 0, 2));
    default: {  // shortens its argument text
        char *text = reinterpret_cast<char *>(s(HSVC_GET_STRING_ARG, top - 10, nullptr, 0, 0, 0));
        text[0] = '\0';
        return static_cast<uint16_t>(
            s(HSVC_SET_RESULT, call, nullptr, TYPE_STRING, 0, reinterpret_cast<intptr_t>(text)));
    }
    }
}

uint16_t ZVLIBSFUNC(void *, uint16_t, uint16_t, HostServiceProc, uint16_t) { return 0; }

uint16_t ZVGETVERSION(uint16_t *version, char *, uint16_t) {
    *version = 1;
    return 0;
}

// Writes one byte past the buffer.
uint16_t ZVGETERRSTR(uint16_t, char *buffer, uint16_t size) {
    std::memset(buffer, 'x', size);
    buffer[size] = '\0';
    return 1;
}

uint16_t ZVGETHELP(uint16_t, char *, uint16_t) { return 0; }
}
