; What compiled C++ code calls without a C library: the memory and string
; functions gcc emits calls to and the ones C code calls on near texts
; (cdecl, near pointers into the data segment, ES = DS), and the C++
; runtime's few hooks. A module is never unloaded with its destructors to
; run, so registering one does nothing. The memory and string functions
; are weak: a module may bring its own.
bits 16

global memcpy:weak, memmove:weak, memset:weak, memcmp:weak, strlen:weak
global memchr:weak, strnlen:weak, strchr:weak, strrchr:weak, strcpy:weak, strcmp:weak, strncmp:weak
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

; void *memchr(const void *s, int c, size_t n)
memchr:
    push edi
    mov edi, [esp + 8]
    mov eax, [esp + 12]
    mov ecx, [esp + 16]
    test ecx, ecx
    jz .none
    a32 repne scasb
    jne .none
    lea eax, [edi - 1]
    pop edi
    o32 ret
.none:
    xor eax, eax
    pop edi
    o32 ret

; size_t strnlen(const char *s, size_t n)
strnlen:
    push edi
    mov edi, [esp + 8]
    mov ecx, [esp + 12]
    mov edx, ecx
    xor eax, eax
    test ecx, ecx
    jz .done
    a32 repne scasb
    jne .done
    inc ecx
.done:
    mov eax, edx
    sub eax, ecx
    pop edi
    o32 ret

; char *strchr(const char *s, int c): the terminator counts as a character
strchr:
    mov edx, [esp + 4]
    mov cl, [esp + 8]
.next:
    mov al, [edx]
    cmp al, cl
    je .found
    inc edx
    test al, al
    jnz .next
    xor eax, eax
    o32 ret
.found:
    mov eax, edx
    o32 ret

; char *strrchr(const char *s, int c)
strrchr:
    mov edx, [esp + 4]
    mov cl, [esp + 8]
    xor eax, eax
.next:
    cmp [edx], cl
    jne .other
    mov eax, edx
.other:
    cmp byte [edx], 0
    je .done
    inc edx
    jmp .next
.done:
    o32 ret

; char *strcpy(char *to, const char *from)
strcpy:
    mov edx, [esp + 4]
    mov ecx, [esp + 8]
    push edx
.next:
    mov al, [ecx]
    mov [edx], al
    inc ecx
    inc edx
    test al, al
    jnz .next
    pop eax
    o32 ret

; int strcmp(const char *a, const char *b), bytes compared unsigned
strcmp:
    mov ecx, 0xFFFF
    jmp Win16CompareTexts

; int strncmp(const char *a, const char *b, size_t n)
strncmp:
    mov ecx, [esp + 12]
Win16CompareTexts:
    push esi
    push edi
    mov esi, [esp + 12]
    mov edi, [esp + 16]
    xor eax, eax
    xor edx, edx
.next:
    test ecx, ecx
    jz .done
    mov al, [esi]
    mov dl, [edi]
    cmp al, dl
    jne .differ
    test al, al
    jz .done
    inc esi
    inc edi
    dec ecx
    jmp .next
.differ:
    sub eax, edx
    pop edi
    pop esi
    o32 ret
.done:
    xor eax, eax
    pop edi
    pop esi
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
