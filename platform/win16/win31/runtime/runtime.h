/* The 16-bit runtime under the library's Windows 3.1 build: what the C++
   code compiled with -m16 may call, implemented in the nasm glue beside
   this header. Inside C++ code SS = DS = ES = the module's one data segment
   and the upper half of ESP is 0; a near pointer is an offset into it.
   The code is compiled with -freg-struct-return (add_win16_module's flags),
   so that a FarPointer result comes back in EAX as the glue answers it. */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
#define WIN16_EXTERN_C extern "C"
#else
#define WIN16_EXTERN_C extern
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* A far pointer as Windows 3.1 stores it: the offset word, then the
   selector word. A selector of 0 is the null pointer. */
typedef struct FarPointer {
    uint16_t offset;
    uint16_t selector;
} FarPointer;

/* The module's data segment's selector (DS inside C++ code). */
uint16_t Win16DataSelector(void);

/* One byte at p + index; writes one byte there. A selector the module may
   not read (or write), the null pointer among them, and bytes past the end
   of the segment read as 0 and are not written: a bad pointer from a
   caller never faults inside the module. */
uint8_t Win16FarReadByte(FarPointer p, uint16_t index);
void Win16FarWriteByte(FarPointer p, uint16_t index, uint8_t value);
/* Copies n bytes from p to the near buffer, or from the near buffer to p. */
void Win16FarRead(void *to, FarPointer p, uint16_t n);
void Win16FarWrite(FarPointer p, const void *from, uint16_t n);

/* A FAR PASCAL call of procedure on the stack of the caller that entered
   the module, so that the system or the host runs on its own stack.
   words are pushed in order: the arguments left to right, a 32-bit one as
   its high word, then its low word. Answers DX:AX as (DX << 16) | AX. A
   call back into the module while this one runs enters it lower on the
   module's private stack. */
uint32_t Win16Call(FarPointer procedure, const uint16_t *words, uint16_t count);

/* The far pointer DX:AX that a call answered. */
static inline FarPointer Win16ResultPointer(uint32_t result) {
    FarPointer p;
    p.offset = (uint16_t)(result & 0xFFFF);
    p.selector = (uint16_t)(result >> 16);
    return p;
}

/* A near object of the data segment as a far pointer. */
FarPointer Win16NearToFar(const void *near);

/* A procedure of the module that the system or a host calls but no other
   module looks up (a dialog procedure, a hook): a row of the export table
   with - for its ordinal gets the same entry glue, Win16Callback_NAME, and
   no place in the entry table. WIN16_DECLARE_CALLBACK(NAME) declares it at
   file scope; WIN16_CALLBACK(NAME) is its far address. */
FarPointer Win16CallbackPointer(void (*entry)(void));
#define WIN16_CALLBACK(name)         Win16CallbackPointer(&Win16Callback_##name)
#define WIN16_DECLARE_CALLBACK(name) WIN16_EXTERN_C void Win16Callback_##name(void)

/* A DOS call (INT 21h): the registers in, the registers out and the carry
   flag (1 when the call failed). DS = ES = the data segment, so a buffer
   in DX or SI is a near one. */
typedef struct Win16DosRegisters {
    uint16_t ax, bx, cx, dx, si, di;
    uint16_t carry;
} Win16DosRegisters;
void Win16DosCall(Win16DosRegisters *registers);

/* A module's exports are rows of a tab-separated table that the build turns
   into FAR PASCAL entry glue and the NE entry table:
     ordinal, NAME, arguments, result, C function
   arguments: the FAR PASCAL arguments left to right, w for a 16-bit word
   and d for a 32-bit value or a far pointer, - for none; result: w (AX) or
   d (DX:AX). The glue switches to the module's data segment and private
   stack and calls the C function (cdecl) with each argument in a 32-bit
   slot: a word zero-extended, a d as a FarPointer or uint32_t.
   A call that comes from another task while a call is open (the first one
   waits in a dialog or yields) is refused: the export answers the module's
   refusal (add_win16_module's REFUSAL, in AX; DX = 0) without entering the
   C function. A call from the same task nests lower on the private stack;
   one that would leave less than 1 KB of it is refused the same way. */

/* The module's entry, called by the glue once the system has started it:
   a library's after LocalInit has made its local heap (answer non-zero to
   stay loaded), a program's after InitTask (its answer is the exit code). */
uint16_t Win16LibMain(uint16_t instance, uint16_t dataSegment, uint16_t heapSize, FarPointer commandLine);
uint16_t Win16WinMain(uint16_t instance, uint16_t previous, FarPointer commandLine, uint16_t show);

/* WIN16_IMPORT(KERNEL, GETPRIVATEPROFILESTRING) declares the cell
   Win16Import_GETPRIVATEPROFILESTRING, a FarPointer that the loader fills
   with the address of that export of that module. The module and the name
   are upper case, as in the module's own name table; the linker looks the
   name up in its table of ordinals and refuses one it does not know. */
#define WIN16_IMPORT(module, name)                                                                 \
    __asm__(".pushsection .data\n\t.p2align 2\nWin16Import_" #name ":\n\t.long " #module "." #name \
            "\n\t.popsection");                                                                    \
    WIN16_EXTERN_C const FarPointer Win16Import_##name

#ifdef __cplusplus
}
#endif
