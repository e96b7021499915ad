; The private stack and the calls out of it. C++ code runs on a stack in
; the module's data segment (SS = DS = ES, the upper half of ESP 0); a call
; into the system or a host goes back to the stack of the caller that
; entered the module, so that the callee runs where it expects to. A call
; back into the module meanwhile starts below the frame of the open call.
bits 16

%ifndef WIN16_STACK_SIZE
%define WIN16_STACK_SIZE 8192
%endif
; An entry that would start with less than this below it is refused.
%define WIN16_STACK_RESERVE 1024

%include "data.inc"

extern KERNEL.GETCURRENTTASK
global Win16Depth, Win16OwnerTask, Win16CallerSS, Win16CallerESP, Win16PrivateTop
global Win16CurrentTask, Win16StackRoom, Win16Call

section .note.GNU-stack noalloc noexec nowrite progbits

section .data
align 4
; Where the next entry's frame starts: the top of the stack, or just below
; the frame of the call out that is open.
Win16PrivateTop: dd Win16StackTop
Win16StackRoom: dd Win16StackBottom + WIN16_STACK_RESERVE
; The stack of the caller of the innermost open entry.
Win16CallerESP: dd 0
Win16CallerSS: dw 0
; Open entries, and the task they run for (0 until a call out records it).
Win16Depth: dw 0
Win16OwnerTask: dw 0
align 4
Win16CurrentTask: dd KERNEL.GETCURRENTTASK
Win16CallTarget: dd 0
Win16CallWords: dd 0
Win16CallCount: dd 0

section .bss
alignb 16
Win16StackBottom: resb WIN16_STACK_SIZE
Win16StackTop:

section .text
; uint32_t Win16Call(FarPointer procedure, const uint16_t *words, uint16_t count)
Win16Call:
    push ebp
    mov ebp, esp
    push ebx
    push esi
    push edi
    mov eax, [ebp + 8]
    mov [Win16CallTarget], eax
    mov eax, [ebp + 12]
    mov [Win16CallWords], eax
    movzx eax, word [ebp + 16]
    mov [Win16CallCount], eax
    push dword [Win16PrivateTop]
    mov [Win16PrivateTop], esp
    mov dx, [Win16CallerSS]
    mov ebx, [Win16CallerESP]
    mov ss, dx
    mov esp, ebx
    ; The task that owns the open calls, for refusing any other while this
    ; call is out.
    cmp word [Win16OwnerTask], 0
    jne .arguments
    call far [Win16CurrentTask]
    mov [Win16OwnerTask], ax
.arguments:
    mov esi, [Win16CallWords]
    mov ecx, [Win16CallCount]
    test ecx, ecx
    jz .call
.push:
    push word [esi]
    add esi, 2
    dec ecx
    jnz .push
.call:
    call far [Win16CallTarget]
    WIN16_LOAD_DATA bx
    mov ds, bx
    mov es, bx
    mov ss, bx
    mov esp, [Win16PrivateTop]
    pop dword [Win16PrivateTop]
    cld
    movzx eax, ax
    shl edx, 16
    or eax, edx
    pop edi
    pop esi
    pop ebx
    pop ebp
    o32 ret
