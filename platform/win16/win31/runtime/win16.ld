/* One Windows 3.1 module from ld: the code at offset 0 of the code segment,
   and at offset 0 of the data segment the system's 16 bytes, then the data,
   the read-only data, the constructor table and the bss (the private stack
   among it). Both start at 0, so ld runs with --no-check-sections;
   --emit-relocs keeps the relocations ne-linker turns into the loader's. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
SECTIONS
{
  .text 0 : { *(.text .text.* .gnu.linkonce.t.*) }
  .data 0 : {
    . = 16;
    *(.data .data.* .gnu.linkonce.d.*)
    *(.rodata .rodata.* .gnu.linkonce.r.*)
    . = ALIGN(4);
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*) .init_array))
    __init_array_end = .;
  }
  .bss : { *(.bss .bss.* COMMON) }
  /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.fini_array .fini_array.* .dtors .dtors.*) }
}
