// FAULTY16.DLL: a 16-bit library with ZVEXT's entry points that breaks the
// host protocol on purpose, so the tests can show that ZVHOST16 catches
// each fault instead of printing a result; CRASH faults in 16-bit code. ECHO
// keeps to the protocol: its answers show the host's good path.
#include <stdint.h>

#include "runtime.h"

namespace {

constexpr uint16_t kRegister = 1, kSetResult = 3, kGetIntArg = 4, kGetStringArg = 5;
constexpr uint16_t kTypeInt = 0x20, kTypeString = 0x21, kTypeFunction = 0x49;

const char *const kNames[] = {"READPAST", "TWICE", "GROW", "ECHO", "BADSLOT", "CRASH", "OWNBYTE"};

uint32_t Service(FarPointer service, uint16_t op, FarPointer target, FarPointer name, uint16_t type,
                 uint32_t value) {
    uint16_t w[9] = {op,
                     target.selector,
                     target.offset,
                     name.selector,
                     name.offset,
                     type,
                     0,
                     static_cast<uint16_t>(value >> 16),
                     static_cast<uint16_t>(value & 0xFFFF)};
    return Win16Call(service, w, 9);
}

FarPointer Below(FarPointer top, uint16_t bytes) {
    return FarPointer{static_cast<uint16_t>(top.offset - bytes), top.selector};
}

uint32_t AsValue(FarPointer p) { return (static_cast<uint32_t>(p.selector) << 16) | p.offset; }

}  // namespace

extern "C" uint16_t Win16LibMain(uint16_t, uint16_t, uint16_t, FarPointer) { return 1; }
extern "C" uint16_t FaultyWep(uint16_t) { return 1; }
extern "C" uint16_t FaultyLoad(uint32_t, uint16_t) { return 0; }

extern "C" uint16_t FaultyReset(uint16_t tag, FarPointer service) {
    for (uint16_t i = 0; i < sizeof kNames / sizeof kNames[0]; ++i)
        Service(service, kRegister, FarPointer{0, 0}, Win16NearToFar(kNames[i]), kTypeFunction,
                (static_cast<uint32_t>(tag) << 16) | i);
    return 0;
}

extern "C" uint16_t FaultyFunc(uint16_t, FarPointer block, uint16_t index, FarPointer service, uint16_t) {
    // argTop: the offset word at 6, the segment word at 8.
    FarPointer top;
    Win16FarRead(&top, FarPointer{static_cast<uint16_t>(block.offset + 6), block.selector}, 4);
    Win16FarWriteByte(block, 2, kTypeInt);
    switch (index) {
    case 0:  // an argument the script did not pass
        Service(service, kGetIntArg, Below(top, 20), FarPointer{0, 0}, 0, 0);
        return static_cast<uint16_t>(Service(service, kSetResult, block, FarPointer{0, 0}, kTypeInt, 1));
    case 1:  // two results
        Service(service, kSetResult, block, FarPointer{0, 0}, kTypeInt, 1);
        return static_cast<uint16_t>(Service(service, kSetResult, block, FarPointer{0, 0}, kTypeInt, 2));
    case 2: {  // shortens its argument text
        FarPointer text =
            Win16ResultPointer(Service(service, kGetStringArg, Below(top, 10), FarPointer{0, 0}, 0, 0));
        Win16FarWriteByte(text, 0, 0);
        return static_cast<uint16_t>(
            Service(service, kSetResult, block, FarPointer{0, 0}, kTypeString, AsValue(text)));
    }
    case 3: {  // the text of argument 1 and, as its status, argument 2's number
        FarPointer text =
            Win16ResultPointer(Service(service, kGetStringArg, Below(top, 10), FarPointer{0, 0}, 0, 0));
        uint16_t number =
            static_cast<uint16_t>(Service(service, kGetIntArg, Below(top, 20), FarPointer{0, 0}, 0, 0));
        Service(service, kSetResult, block, FarPointer{0, 0}, kTypeString, AsValue(text));
        return number;
    }
    case 5:  // an invalid instruction: a fault of the processor
        __builtin_trap();
    case 6:  // writes a byte of the host's own in the call block
        Win16FarWriteByte(block, 3, 0);
        return static_cast<uint16_t>(Service(service, kSetResult, block, FarPointer{0, 0}, kTypeInt, 1));
    default:  // an address between two slots
        Service(service, kGetIntArg, Below(top, 5), FarPointer{0, 0}, 0, 0);
        return static_cast<uint16_t>(Service(service, kSetResult, block, FarPointer{0, 0}, kTypeInt, 1));
    }
}

extern "C" uint16_t FaultySFunc(FarPointer, uint16_t, uint16_t, FarPointer, uint16_t) { return 0; }

extern "C" uint16_t FaultyVersion(FarPointer version, FarPointer, uint16_t) {
    Win16FarWriteByte(version, 0, 1);
    Win16FarWriteByte(version, 1, 0);
    return 0;
}

// Writes one byte past the buffer.
extern "C" uint16_t FaultyErrStr(uint16_t, FarPointer buffer, uint16_t size) {
    for (uint16_t i = 0; i < size; ++i) Win16FarWriteByte(buffer, i, 'x');
    Win16FarWriteByte(buffer, size, 0);
    return 1;
}

extern "C" uint16_t FaultyHelp(uint16_t, FarPointer, uint16_t) { return 0; }
