; What compiled C++ code calls without a C library: the memory and string
; functions gcc emits calls to (cdecl, near pointers into the data
; segment, ES = DS), and the C++ runtime's few hooks. A module is never
; unloaded with its destructors to run, so registering one does nothing.
bits 16

global memcpy, memmove, memset, memcmp, strlen
global __cxa_atexit, __cxa_pure_virtual, __dso_handle, _ZdlPv, _ZdlPvj
global Win16RunConstructors
extern __init_array_start, __init_array_end

section .note.GNU-stack noalloc noexec nowrite progbits

section .data
align 4
__dso_handle: dd 0

section .text
; void *memcpy(void *to, const void *from, size_t n)
memcpy:
    push esi
    push edi
    mov edi, [esp + 12]
    mov esi, [esp + 16]
    mov ecx, [esp + 20]
    mov eax, edi
    a32 rep movsb
    pop edi
    pop esi
    o32 ret

; void *memmove(void *to, const void *from, size_t n)
memmove:
    push esi
    push edi
    mov edi, [esp + 12]
    mov esi, [esp + 16]
    mov ecx, [esp + 20]
    mov eax, edi
    cmp edi, esi
    jbe .forward
    ; overlapping with the destination above: copy from the end down
    lea esi, [esi + ecx - 1]
    lea edi, [edi + ecx - 1]
    std
    a32 rep movsb
    cld
    jmp .done
.forward:
    a32 rep movsb
.done:
    pop edi
    pop esi
    o32 ret

; void *memset(void *to, int value, size_t n)
memset:
    push edi
    mov edi, [esp + 8]
    mov eax, [esp + 12]
    mov ecx, [esp + 16]
    push edi
    a32 rep stosb
    pop eax
    pop edi
    o32 ret

; int memcmp(const void *a, const void *b, size_t n)
memcmp:
    push esi
    push edi
    mov esi, [esp + 12]
    mov edi, [esp + 16]
    mov ecx, [esp + 20]
    xor eax, eax
    test ecx, ecx
    jz .done
    a32 repe cmpsb
    je .done
    movzx eax, byte [esi - 1]
    movzx ecx, byte [edi - 1]
    sub eax, ecx
.done:
    pop edi
    pop esi
    o32 ret

; size_t strlen(const char *s)
strlen:
    push edi
    mov edi, [esp + 8]
    mov edx, edi
    xor eax, eax
    mov ecx, 0xFFFF
    a32 repne scasb
    lea eax, [edi - 1]
    sub eax, edx
    pop edi
    o32 ret

__cxa_atexit:
    xor eax, eax
    o32 ret

_ZdlPv:
_ZdlPvj:
    o32 ret

; A pure virtual function called: a fault in the module, stopped here.
__cxa_pure_virtual:
    ud2

; Runs the static constructors once, before the module's entry function.
Win16RunConstructors:
    push ebx
    mov ebx, __init_array_start
.next:
    cmp ebx, __init_array_end
    jae .done
    mov eax, [ebx]
    call eax
    add ebx, 4
    jmp .next
.done:
    pop ebx
    o32 ret
