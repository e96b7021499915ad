// The host's side of one call and its service routine, HostServiceProc:
// the CallBlock laid out byte by byte, the stack of 10-byte argument slots
// below argTop, and the answers to the library's five requests. Every
// request is checked against what the protocol allows (aux 0, argument
// requests for a slot of the call in progress, one result of a known type
// for the call's own block); a breach is a library fault.
#pragma once

#include <stdint.h>

#include "runtime.h"
#include "script16.h"

constexpr uint16_t HSVC_REGISTER = 1, HSVC_SET_RESULT = 3, HSVC_GET_INT_ARG = 4, HSVC_GET_STRING_ARG = 5,
                   HSVC_GET_VERSION = 8;
constexpr uint8_t TYPE_INT = 0x20, TYPE_STRING = 0x21, TYPE_FUNCTION = 0x49;
constexpr uint16_t kSlotSize = 10;
constexpr uint16_t kMaxText = kMaxLine;  // bytes of a script text, without its zero

// The host's record of one call, by byte offset.
struct CallBlock {
    uint8_t hostOwn0[2];  // 0-1
    uint8_t resultType;   // 2
    uint8_t hostOwn1;     // 3
    uint16_t itemCount;   // 4-5: one more than the arguments
    FarPointer argTop;    // 6-9: offset word, then segment word
} __attribute__((packed));
static_assert(sizeof(CallBlock) == 10, "a CallBlock is 10 bytes");
static_assert(__builtin_offsetof(CallBlock, resultType) == 2, "resultType at 2");
static_assert(__builtin_offsetof(CallBlock, itemCount) == 4, "itemCount at 4");
static_assert(__builtin_offsetof(CallBlock, argTop) == 6, "argTop at 6");

// One argument as the host keeps it: a text in the host's own storage,
// which the library may change in place, a number, or a null text.
struct Argument {
    enum Kind : uint8_t { Text, Int, Null } kind;
    char *text;
    int32_t number;
    uint16_t length;      // a text's length before the call
    char numberText[12];  // a number asked for as a text
};

struct CallResult {
    uint8_t count;
    uint8_t type;
    uint32_t value;
    uint16_t length;
    char text[kMaxText + 1];
};

// What the service routine answers and where it reports.
struct HostSettings {
    int16_t version;
    bool traceRegistrations;
    // Called at each argument request of a call, while the library waits
    // for the answer: calls of the host's back into the library (null: none).
    void (*nestedCall)();
};
extern HostSettings hostSettings;
extern CallResult callResult;
extern uint16_t callLine;   // the script line in progress, for messages
extern bool protocolFault;  // a library fault was reported

// A registration offered by the library; the runner answers it.
uint16_t OnRegister(const char *name, uint8_t type, uint32_t value);

// Lays out a call: the block, its slots and the item count; resultType is
// preset to a value no library sets.
void BeginCall(Argument *args, uint8_t count, uint16_t itemCount);
FarPointer CallBlockPointer();
uint8_t CallResultType();
// Ends the call, reporting each text argument whose length changed.
void EndCall();

void Fault(const char *text, const char *more = "");

// Keeps the call in progress aside and brings it back, around a call made
// while it is open.
void SaveCall();
void RestoreCall();

extern "C" uint32_t HostService(uint16_t op, FarPointer target, FarPointer name, uint16_t type, uint16_t aux,
                                uint32_t value);
