# Resource scripts are compiled by windres in both builds. On Windows the
# .rc goes into the binary as usual; on Linux the compiled .res is embedded
# as the byte array that platform/core/include/core/embedded.h declares
# and the platform layers read their resources from (one per executable or
# shared object; the target must link sp_core, as both layers do).
find_program(WINDRES NAMES i686-w64-mingw32-windres x86_64-w64-mingw32-windres windres)

function(add_resources target rcfile)
  get_filename_component(rc_abs ${rcfile} ABSOLUTE)
  if(SP_WINDOWS)
    target_sources(${target} PRIVATE ${rc_abs})
    return()
  endif()
  if(NOT WINDRES)
    message(FATAL_ERROR "windres (binutils-mingw-w64-i686) is needed to compile ${rcfile}")
  endif()
  get_filename_component(rc_name ${rcfile} NAME_WE)
  get_filename_component(rc_dir ${rc_abs} DIRECTORY)
  set(res ${CMAKE_CURRENT_BINARY_DIR}/${target}_${rc_name}.res)
  set(cpp ${CMAKE_CURRENT_BINARY_DIR}/${target}_${rc_name}_res.cpp)
  add_custom_command(OUTPUT ${res}
    COMMAND ${WINDRES} -O res -I ${rc_dir} ${ARGN} -i ${rc_abs} -o ${res}
    DEPENDS ${rc_abs}
    IMPLICIT_DEPENDS C ${rc_abs}
    COMMENT "windres ${rcfile}")
  add_custom_command(OUTPUT ${cpp}
    COMMAND ${CMAKE_COMMAND} -DIN=${res} -DOUT=${cpp} -P ${CMAKE_SOURCE_DIR}/cmake/EmbedFile.cmake
    DEPENDS ${res} ${CMAKE_SOURCE_DIR}/cmake/EmbedFile.cmake)
  target_sources(${target} PRIVATE ${cpp})
endfunction()
