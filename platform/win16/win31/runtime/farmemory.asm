; Far pointers from C++ code: the data segment's selector, a near object as
; a far pointer, and bytes read and written through a far pointer. A
; selector the module may not read (or write), and bytes past its segment's
; limit, read as 0 and are not written, so a bad pointer from a caller
; never faults inside the module.
bits 16

global Win16DataSelector, Win16NearToFar, Win16CallbackPointer
global Win16FarReadByte, Win16FarWriteByte, Win16FarRead, Win16FarWrite

section .note.GNU-stack noalloc noexec nowrite progbits

section .text
; uint16_t Win16DataSelector(void)
Win16DataSelector:
    xor eax, eax
    mov ax, ds
    o32 ret

; FarPointer Win16NearToFar(const void *near), returned in EAX
Win16NearToFar:
    xor eax, eax
    mov ax, ds
    shl eax, 16
    mov ax, [esp + 4]
    o32 ret

; FarPointer Win16CallbackPointer(void (*entry)(void)): CS and the entry's
; offset, returned in EAX
Win16CallbackPointer:
    xor eax, eax
    mov ax, cs
    shl eax, 16
    mov ax, [esp + 4]
    o32 ret

; How many of n bytes from offset lie inside the segment of selector,
; readable (verr) or writable (verw): in: bx selector, ecx offset, edx n,
; carry set for a write; out: edx the count (0 for a bad selector).
Win16FarRoom:
    jc .write
    verr bx
    jnz .none
    jmp .limit
.write:
    verw bx
    jnz .none
.limit:
    push eax
    movzx ebx, bx
    lsl eax, ebx
    jnz .popnone
    ; eax = the last valid offset; room = limit + 1 - offset
    cmp ecx, eax
    ja .popnone
    sub eax, ecx
    inc eax
    cmp edx, eax
    jbe .fits
    mov edx, eax
.fits:
    pop eax
    ret
.popnone:
    pop eax
.none:
    xor edx, edx
    ret

; uint8_t Win16FarReadByte(FarPointer p, uint16_t index)
Win16FarReadByte:
    push ebx
    movzx ecx, word [esp + 8]
    add cx, [esp + 12]
    mov bx, [esp + 10]
    mov edx, 1
    clc
    call Win16FarRoom
    xor eax, eax
    test edx, edx
    jz .done
    push fs
    mov fs, bx
    mov al, [fs:ecx]
    pop fs
.done:
    pop ebx
    o32 ret

; void Win16FarWriteByte(FarPointer p, uint16_t index, uint8_t value)
Win16FarWriteByte:
    push ebx
    movzx ecx, word [esp + 8]
    add cx, [esp + 12]
    mov bx, [esp + 10]
    mov edx, 1
    stc
    call Win16FarRoom
    test edx, edx
    jz .done
    mov al, [esp + 16]
    push fs
    mov fs, bx
    mov [fs:ecx], al
    pop fs
.done:
    pop ebx
    o32 ret

; void Win16FarRead(void *to, FarPointer p, uint16_t n)
Win16FarRead:
    push ebx
    push esi
    push edi
    mov edi, [esp + 16]
    movzx ecx, word [esp + 20]
    movzx edx, word [esp + 24]
    mov bx, [esp + 22]
    mov eax, edx
    clc
    call Win16FarRoom
    ; eax bytes asked, edx of them readable: copy those, zero the rest
    sub eax, edx
    mov esi, ecx
    mov ecx, edx
    test ecx, ecx
    jz .copied
    push ds
    mov ds, bx
    a32 rep movsb
    pop ds
.copied:
    mov ecx, eax
    xor eax, eax
    a32 rep stosb
    pop edi
    pop esi
    pop ebx
    o32 ret

; void Win16FarWrite(FarPointer p, const void *from, uint16_t n)
Win16FarWrite:
    push ebx
    push esi
    push edi
    movzx ecx, word [esp + 16]
    mov bx, [esp + 18]
    mov esi, [esp + 20]
    movzx edx, word [esp + 24]
    stc
    call Win16FarRoom
    mov edi, ecx
    mov ecx, edx
    test ecx, ecx
    jz .done
    push es
    mov es, bx
    a32 rep movsb
    pop es
.done:
    pop edi
    pop esi
    pop ebx
    o32 ret
