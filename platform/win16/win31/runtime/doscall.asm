; A DOS call (INT 21h) from C++ code: the registers in, the registers and
; the carry flag out. DS = ES = the data segment, so a buffer the call
; reads or writes is a near one of the module.
bits 16

global Win16DosCall

section .note.GNU-stack noalloc noexec nowrite progbits

section .text
; void Win16DosCall(Win16DosRegisters *r): ax, bx, cx, dx, si, di, carry
Win16DosCall:
    push ebx
    push esi
    push edi
    push ebp
    mov ebp, [esp + 20]
    mov ax, [ebp + 0]
    mov bx, [ebp + 2]
    mov cx, [ebp + 4]
    mov dx, [ebp + 6]
    mov si, [ebp + 8]
    mov di, [ebp + 10]
    push ebp
    int 0x21
    pop ebp
    mov [ebp + 0], ax
    mov [ebp + 2], bx
    mov [ebp + 4], cx
    mov [ebp + 6], dx
    mov [ebp + 8], si
    mov [ebp + 10], di
    mov ax, 0
    adc ax, 0
    mov [ebp + 12], ax
    push ds
    pop es
    cld
    pop ebp
    pop edi
    pop esi
    pop ebx
    o32 ret
