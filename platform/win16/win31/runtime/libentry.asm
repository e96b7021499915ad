; A library's entry, which the system calls once when it loads the module:
; DI = instance, DS = the data segment, CX = the local heap's size, ES:SI =
; the command line. It makes the local heap (LocalInit), runs the static
; constructors and answers what Win16LibMain answers (0: do not load).
bits 16

%include "export.inc"

extern KERNEL.LOCALINIT
global Win16LibEntry

section .data
align 4
Win16LocalInit: dd KERNEL.LOCALINIT

WIN16_ENTRY Win16StartLibMain, 10, w
WIN16_PUSH_D 0
WIN16_PUSH_W 4
WIN16_PUSH_W 6
WIN16_PUSH_W 8
WIN16_LEAVE Win16LibStart, 4, w, 10

section .text
Win16LibEntry:
    mov ax, __win16_selector_data
    mov ds, ax
    push es
    push si
    push di
    push cx
    jcxz .heaped
    push ds
    push word 0
    push cx
    call far [Win16LocalInit]
    test ax, ax
    jz .failed
    mov ax, __win16_selector_data
    mov ds, ax
.heaped:
    pop cx
    pop di
    pop si
    pop es
    ; Win16LibMain(instance, dataSegment, heapSize, commandLine) as a FAR
    ; PASCAL call of the entry glue.
    push di
    push ds
    push cx
    push es
    push si
    push cs
    call Win16StartLibMain
    retf
.failed:
    add sp, 8
    xor ax, ax
    retf

; The C side of the entry: the constructors, then the module's own.
extern Win16RunConstructors, Win16LibMain
Win16LibStart:
    call dword Win16RunConstructors
    jmp Win16LibMain
