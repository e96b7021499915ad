# The 16-bit build: Windows 3.1 modules (NE) from C++ compiled with g++ -m16,
# the runtime glue in nasm (platform/win16/win31/runtime/) and the project's
# own linker (tools/ne-linker). Configured whenever nasm is found; without
# it add_win16_module builds nothing and says so once.
#
# add_win16_module(NAME <module> KIND DLL|EXE SOURCES <C++ files> EXPORTS <tsv>
#                  [ASM <nasm files>] [RESOURCES <rc>] [DESCRIPTION <text>]
#                  [INCLUDES <dirs>] [DEFINES <macros>] [REFUSAL <answer>]
#                  [STACK <private stack bytes>] [HEAP <local heap bytes>]
#                  [ORDINALS <tsv>] [DEPENDS <files the sources need made first>])
# writes build/win16/<module>.DLL or .EXE and <module>.map (what the linker
# wrote, as text), and makes the target win16_<module> (part of all).
# REFUSAL is what an export answers (AX) to a second task calling in while
# another task's call is open; STACK is the private stack the C++ code runs
# on (8192), HEAP the local heap (1024). The program's own stack is 8192.
find_program(NASM nasm)
# -m16 and the flags below are gcc's: a clang build still compiles the
# 16-bit code with g++.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(WIN16_CXX ${CMAKE_CXX_COMPILER})
else()
  find_program(WIN16_CXX g++)
endif()
set(WIN16_RUNTIME_DIR ${CMAKE_SOURCE_DIR}/platform/win16/win31/runtime)
set(WIN16_OUTPUT_DIR ${CMAKE_BINARY_DIR}/win16)
set(WIN16_SYSTEM_ORDINALS ${WIN16_RUNTIME_DIR}/system-ordinals.tsv)
if(NASM AND WIN16_CXX AND NOT SP_WINDOWS)
  set(WIN16_TOOLCHAIN ON)
else()
  set(WIN16_TOOLCHAIN OFF)
  if(NOT SP_WINDOWS)
    message(STATUS "nasm not found: the 16-bit Windows 3.1 modules are not built")
  endif()
endif()

# What works for code in a 16-bit segment: no C library, no exceptions or
# RTTI, no stack protector (it reads %gs), no unwind tables, 4-byte stack
# alignment, and small structures (FarPointer) returned in EAX as the glue
# returns them.
set(WIN16_CXX_FLAGS -m16 -march=i386 -std=c++17 -ffreestanding -fno-exceptions -fno-rtti -fno-threadsafe-statics
                    -fno-pic -fno-pie -nostdlib -Os -freg-struct-return -fno-stack-protector -fcf-protection=none
                    -fno-asynchronous-unwind-tables -fno-unwind-tables -mpreferred-stack-boundary=2 -fno-common
                    -Wall -Wextra)
if(WERROR)
  list(APPEND WIN16_CXX_FLAGS -Werror)
endif()

function(add_win16_module)
  cmake_parse_arguments(W "" "NAME;KIND;EXPORTS;RESOURCES;DESCRIPTION;REFUSAL;STACK;HEAP;ORDINALS"
                        "SOURCES;ASM;INCLUDES;DEFINES;DEPENDS" ${ARGN})
  if(NOT WIN16_TOOLCHAIN)
    return()
  endif()
  if(NOT W_NAME OR NOT W_EXPORTS OR NOT W_KIND MATCHES "^(DLL|EXE)$")
    message(FATAL_ERROR "add_win16_module: NAME, KIND DLL|EXE and EXPORTS are needed")
  endif()
  foreach(v REFUSAL:0 STACK:8192 HEAP:1024 ORDINALS:${WIN16_SYSTEM_ORDINALS} DESCRIPTION:${W_NAME})
    string(REGEX MATCH "^[A-Z]+" key "${v}")
    string(LENGTH "${key}:" skip)
    string(SUBSTRING "${v}" ${skip} -1 default)
    if(NOT DEFINED W_${key})
      set(W_${key} "${default}")
    endif()
  endforeach()
  get_filename_component(W_EXPORTS ${W_EXPORTS} ABSOLUTE)
  get_filename_component(W_ORDINALS ${W_ORDINALS} ABSOLUTE)
  string(TOLOWER ${W_KIND} kind)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/win16_${W_NAME})
  file(MAKE_DIRECTORY ${work} ${WIN16_OUTPUT_DIR})
  set(objects "")

  set(include_flags -I${WIN16_RUNTIME_DIR})
  foreach(dir IN LISTS W_INCLUDES)
    get_filename_component(dir ${dir} ABSOLUTE)
    list(APPEND include_flags -I${dir})
  endforeach()
  set(define_flags "")
  foreach(d IN LISTS W_DEFINES)
    list(APPEND define_flags -D${d})
  endforeach()
  foreach(src IN LISTS W_SOURCES)
    get_filename_component(abs ${src} ABSOLUTE)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${abs})
    string(MAKE_C_IDENTIFIER ${rel} id)
    set(obj ${work}/${id}.o)
    add_custom_command(OUTPUT ${obj}
      COMMAND ${WIN16_CXX} ${WIN16_CXX_FLAGS} ${include_flags} ${define_flags} -MD -MF ${obj}.d -c ${abs} -o ${obj}
      DEPENDS ${abs} ${W_DEPENDS}
      DEPFILE ${obj}.d
      COMMENT "g++ -m16 ${rel}"
      VERBATIM)
    list(APPEND objects ${obj})
  endforeach()

  # The runtime, assembled for this module: its private stack's size and
  # its answer to a second task.
  set(nasm_flags -f elf32 -I${WIN16_RUNTIME_DIR}/ -DWIN16_STACK_SIZE=${W_STACK} -DWIN16_REFUSAL=${W_REFUSAL})
  set(glue ${work}/exports.asm)
  add_custom_command(OUTPUT ${glue}
    COMMAND ne-linker glue --exports ${W_EXPORTS} -o ${glue}
    DEPENDS ne-linker ${W_EXPORTS}
    COMMENT "ne-linker glue ${W_NAME}"
    VERBATIM)
  if(W_KIND STREQUAL "DLL")
    set(start libentry.asm)
    set(entry Win16LibEntry)
  else()
    set(start exeentry.asm)
    set(entry Win16ExeEntry)
    list(APPEND nasm_flags -DWIN16_PROGRAM)
  endif()
  set(runtime_sources "")
  foreach(asm stack.asm farmemory.asm freestanding.asm doscall.asm ${start})
    list(APPEND runtime_sources ${WIN16_RUNTIME_DIR}/${asm})
  endforeach()
  foreach(asm IN LISTS runtime_sources W_ASM glue)
    if(asm STREQUAL "glue")
      set(asm ${glue})
    endif()
    get_filename_component(abs ${asm} ABSOLUTE)
    get_filename_component(base ${asm} NAME_WE)
    set(obj ${work}/${base}.asm.o)
    add_custom_command(OUTPUT ${obj}
      COMMAND ${NASM} ${nasm_flags} -MD ${obj}.d -o ${obj} ${abs}
      DEPENDS ${abs} ${WIN16_RUNTIME_DIR}/export.inc ${WIN16_RUNTIME_DIR}/data.inc
      DEPFILE ${obj}.d
      COMMENT "nasm ${base}.asm (${W_NAME})"
      VERBATIM)
    list(APPEND objects ${obj})
  endforeach()

  set(elf ${work}/${W_NAME}.elf)
  add_custom_command(OUTPUT ${elf}
    COMMAND ${CMAKE_LINKER} -m elf_i386 -T ${WIN16_RUNTIME_DIR}/win16.ld --no-check-sections --emit-relocs
            --unresolved-symbols=ignore-all -z noexecstack -e ${entry} -o ${elf} ${objects}
    DEPENDS ${objects} ${WIN16_RUNTIME_DIR}/win16.ld
    COMMENT "ld ${W_NAME}"
    VERBATIM)

  set(link_inputs ${elf} ${W_EXPORTS} ${W_ORDINALS})
  set(resource_flags "")
  if(W_RESOURCES)
    get_filename_component(rc_abs ${W_RESOURCES} ABSOLUTE)
    get_filename_component(rc_dir ${rc_abs} DIRECTORY)
    set(res ${work}/${W_NAME}.res)
    add_custom_command(OUTPUT ${res}
      COMMAND ${WINDRES} -O res -I ${rc_dir} -i ${rc_abs} -o ${res}
      DEPENDS ${rc_abs}
      IMPLICIT_DEPENDS C ${rc_abs}
      COMMENT "windres ${W_NAME}"
      VERBATIM)
    list(APPEND link_inputs ${res})
    set(resource_flags --resources ${res})
  endif()
  set(out ${WIN16_OUTPUT_DIR}/${W_NAME}.${W_KIND})
  set(map ${WIN16_OUTPUT_DIR}/${W_NAME}.map)
  if(W_KIND STREQUAL "EXE")
    set(stack_flags --stack 8192)
  else()
    set(stack_flags --stack 0)
  endif()
  add_custom_command(OUTPUT ${out} ${map}
    COMMAND ne-linker link --kind ${kind} --name ${W_NAME} --description ${W_DESCRIPTION} --exports ${W_EXPORTS}
            --ordinals ${W_ORDINALS} ${resource_flags} --heap ${W_HEAP} ${stack_flags} --map ${map} -o ${out} ${elf}
    DEPENDS ne-linker ${link_inputs}
    COMMENT "ne-linker ${W_NAME}.${W_KIND}"
    VERBATIM)
  add_custom_target(win16_${W_NAME} ALL DEPENDS ${out})
  set_property(GLOBAL PROPERTY WIN16_${W_NAME}_FILE ${out})
endfunction()

# win16_module_test(NAME <module> EXPORTS <tsv>): the test that reads the
# module back with winedump and holds it against the linker's map and the
# export table (tests/ne-linker/check_module.py).
if(BUILD_TESTS AND WIN16_TOOLCHAIN)
  find_program(WINEDUMP winedump)
endif()
function(win16_module_test)
  cmake_parse_arguments(W "" "NAME;EXPORTS" "" ${ARGN})
  if(NOT WIN16_TOOLCHAIN OR NOT BUILD_TESTS)
    return()
  endif()
  get_filename_component(W_EXPORTS ${W_EXPORTS} ABSOLUTE)
  get_property(file GLOBAL PROPERTY WIN16_${W_NAME}_FILE)
  add_test(NAME ne_linker_winedump_${W_NAME}
    COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/ne-linker/check_module.py ${file} ${WIN16_OUTPUT_DIR}/${W_NAME}.map
            ${W_EXPORTS})
  set_tests_properties(ne_linker_winedump_${W_NAME} PROPERTIES LABELS unit TIMEOUT 60)
endfunction()
