/* The library's state, its tables and the routines through which every
   handler reads its arguments and hands back its result. */
#pragma once

#include "function_count.h" /* FUNCTION_COUNT, CONSTANT_COUNT: from functions.tsv, constants.tsv */
#include "zvext.h"

#define LIBRARY_VERSION 10
#define ZV_BUFFER_SIZE  256

/* A handler takes the call's block and its argument-stack top and returns
   the result of the whole call. */
typedef uint16_t (*FunctionHandler)(LPCALLBLOCK call, LPSTR argTop);

typedef struct FunctionEntry {
    uint16_t kind;    /* TYPE_FUNCTION */
    const char *name; /* upper case, as registered */
    FunctionHandler handler;
    uint16_t arguments; /* the call's itemCount must be above this, else ERR_TOO_FEW_ARGS; 0: no test */
} FunctionEntry;

typedef struct ConstantEntry {
    const char *name;
    int16_t value;
} ConstantEntry;

extern const FunctionEntry FunctionTable[FUNCTION_COUNT];
extern const ConstantEntry ConstantTable[CONSTANT_COUNT];

/* State shared by every caller, as in the one data segment. */
extern HINSTANCE libraryInstance;
extern uint16_t errorBase;
extern HostServiceProc hostService;
extern uint16_t hostWindow;
extern char ResultBuffer[ZV_BUFFER_SIZE];
extern char PathInputBuffer[ZV_BUFFER_SIZE];
extern char FilterBuffer[ZV_BUFFER_SIZE];
extern const char ModuleName[];        /* "ZVEXT" */
extern const char ModuleDescription[]; /* the module description, as its version resource has it */

/* One request of the host's service in hostService; its answer. */
intptr_t ServiceRequest(uint16_t op, LPVOID target, LPCSTR name, uint16_t type, intptr_t value);

/* Argument k (1 = the script's first) of the call whose stack top is argTop.
   A text lies in the host's storage. */
int16_t GetIntArg(LPSTR argTop, int16_t k);
LPSTR GetStringArg(LPSTR argTop, int16_t k);
/* One HSVC_SET_RESULT request; returns the host's status. SetResult hands
   an integer (TYPE_INT), SetTextResult a text (TYPE_STRING). */
uint16_t SetResult(LPCALLBLOCK call, uint16_t type, int32_t value);
uint16_t SetTextResult(LPCALLBLOCK call, LPCSTR text);

/* The call block's itemCount, read where the host keeps it. */
uint16_t CallItemCount(LPCALLBLOCK call);
