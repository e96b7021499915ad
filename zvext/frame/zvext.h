/* ZVEXT: the library's interface for hosts.
   Exports with C linkage and upper-case names; integers keep their 8-, 16-
   and 32-bit widths. What the host owns is reached through far pointers
   (ZV_FAR, win16/far.h): plain pointers in the Linux and Win32 builds,
   pointer-sized; a selector and an offset under Windows 3.1. */
#pragma once

#include <stdint.h>
#include <windows.h>

#include "win16/far.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Host service operations. */
#define HSVC_REGISTER       1
#define HSVC_SET_RESULT     3
#define HSVC_GET_INT_ARG    4
#define HSVC_GET_STRING_ARG 5
#define HSVC_GET_VERSION    8

/* Type codes. */
#define TYPE_INT      0x20 /* 32-bit signed integer */
#define TYPE_STRING   0x21 /* pointer to a zero-terminated text */
#define TYPE_FUNCTION 0x49 /* 'I': a callable function */

/* Error codes a call of ZVLIBFUNC or ZVLIBSFUNC may answer with instead of
   the host's status. ZVGETERRSTR has no text for them and gives their
   number. */
#define ERR_TOO_FEW_ARGS 0xFEFE /* itemCount too small for the function */
#define ERR_BAD_KEY_NAME 0xFFF0 /* a key name in braces that is not known */
#define ERR_NOT_BUILT    0xFEFD /* the function is not available in this build */
#define ERR_BAD_CALL     0xFEFC /* function index outside the table, or no call block */

/* The host's version must be at least this for registration. */
#define ZV_MIN_HOST_VERSION 12

/* Host service routine. The low 16 bits of the result are the status or the
   integer; for HSVC_GET_STRING_ARG the result is the text pointer. */
ZV_FAR_PROC(HostServiceProc, intptr_t,
            (uint16_t op, ZV_FAR(void) target, ZV_FAR(const char) name, uint16_t type, uint16_t aux,
             intptr_t value));

#pragma pack(push, 1)
/* The host's record of one call, by byte offset. */
typedef struct CallBlock {
    uint8_t hostOwn0[2]; /* 0-1 */
    uint8_t resultType;  /* 2   */
    uint8_t hostOwn1;    /* 3   */
    uint16_t itemCount;  /* 4-5: one more than the number of arguments */
    ZV_FAR(char) argTop; /* 6..: argument k is the 10-byte slot at argTop - 10*k */
} CallBlock;
#pragma pack(pop)

typedef ZV_FAR(CallBlock) LPCALLBLOCK;

#define ZV_SLOT_SIZE 10

uint16_t WINAPI ZVLIBLOAD(int32_t unused, uint16_t errorBase);
uint16_t WINAPI ZVLIBRESET(uint16_t registrationTag, HostServiceProc service);
uint16_t WINAPI ZVLIBFUNC(uint16_t unused, LPCALLBLOCK call, uint16_t index, HostServiceProc service,
                          uint16_t hostWindow);
uint16_t WINAPI ZVLIBSFUNC(ZV_FAR(void) pointer, uint16_t word, uint16_t index, HostServiceProc service,
                           uint16_t hostWindow);
uint16_t WINAPI ZVGETVERSION(ZV_FAR(uint16_t) version, ZV_FAR(char) buffer, uint16_t size);
uint16_t WINAPI ZVGETERRSTR(uint16_t number, ZV_FAR(char) buffer, uint16_t size);
uint16_t WINAPI ZVGETHELP(uint16_t line, ZV_FAR(char) buffer, uint16_t size);
uint16_t WINAPI LIBMAIN(HINSTANCE instance, uint16_t dataSegment, uint16_t heapSize,
                        ZV_FAR(const char) cmdLine);
uint16_t WINAPI WEP(int16_t exitCode);

/* Pointer types for hosts that look the exports up by name. */
typedef uint16_t(WINAPI *ZvLibLoadProc)(int32_t, uint16_t);
typedef uint16_t(WINAPI *ZvLibResetProc)(uint16_t, HostServiceProc);
typedef uint16_t(WINAPI *ZvLibFuncProc)(uint16_t, LPCALLBLOCK, uint16_t, HostServiceProc, uint16_t);
typedef uint16_t(WINAPI *ZvLibSFuncProc)(ZV_FAR(void), uint16_t, uint16_t, HostServiceProc, uint16_t);
typedef uint16_t(WINAPI *ZvGetVersionProc)(ZV_FAR(uint16_t), ZV_FAR(char), uint16_t);
typedef uint16_t(WINAPI *ZvGetTextProc)(uint16_t, ZV_FAR(char), uint16_t);

#ifdef __cplusplus
}
#endif
