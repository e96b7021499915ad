/* The library's state, its tables and the routines through which every
   handler reads its arguments and hands back its result. */
#pragma once

#include "function_count.h" /* FUNCTION_COUNT, CONSTANT_COUNT: from functions.tsv, constants.tsv */
#include "zvext.h"

#define LIBRARY_VERSION 10
#define ZV_BUFFER_SIZE  256

/* A handler takes the call's block and its argument-stack top and returns
   the result of the whole call. */
typedef uint16_t (*FunctionHandler)(CallBlock *call, char *argTop);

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

/* Argument k (1 = the script's first) of the call whose stack top is argTop. */
int16_t GetIntArg(char *argTop, int k);
char *GetStringArg(char *argTop, int k);
/* One HSVC_SET_RESULT request; returns the host's status. For TYPE_INT the
   value is the integer, for TYPE_STRING the pointer to the text. */
uint16_t SetResult(CallBlock *call, uint16_t type, intptr_t value);
