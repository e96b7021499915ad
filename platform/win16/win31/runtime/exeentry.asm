; A program's entry: the system starts the task here with its registers
; for InitTask. The task is made a Windows application (InitTask,
; WaitEvent, InitApp), the static constructors run, Win16WinMain runs on
; the private stack, and its answer is the exit code of the DOS exit call.
bits 16

%include "export.inc"

extern KERNEL.INITTASK, KERNEL.WAITEVENT, USER.INITAPP
global Win16ExeEntry

section .data
align 4
Win16InitTask: dd KERNEL.INITTASK
Win16WaitEvent: dd KERNEL.WAITEVENT
Win16InitApp: dd USER.INITAPP

WIN16_ENTRY Win16StartWinMain, 10, w
WIN16_PUSH_W 0
WIN16_PUSH_D 2
WIN16_PUSH_W 6
WIN16_PUSH_W 8
WIN16_LEAVE Win16ExeStart, 4, w, 10

section .text
Win16ExeEntry:
    ; DS is this instance's data segment.
    call far [Win16InitTask]
    test ax, ax
    jz .failed
    ; InitTask's answer: DI instance, SI previous instance, ES:BX the
    ; command line, DX the show command.
    push es
    push bx
    push dx
    push si
    push di
    push word 0
    call far [Win16WaitEvent]
    mov bp, sp
    push word [bp]
    call far [Win16InitApp]
    test ax, ax
    jz .failed
    pop di
    pop si
    pop dx
    pop bx
    pop es
    ; Win16WinMain(instance, previous, commandLine, show) as a FAR PASCAL
    ; call of the entry glue.
    push di
    push si
    push es
    push bx
    push dx
    push cs
    call Win16StartWinMain
    mov ah, 0x4C
    int 0x21
.failed:
    mov ax, 0x4CFF
    int 0x21

extern Win16RunConstructors, Win16WinMain
Win16ExeStart:
    call dword Win16RunConstructors
    jmp Win16WinMain
