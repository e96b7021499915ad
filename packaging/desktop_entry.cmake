# Writes a program's desktop entry at install time (included by the install
# script with SP_CLASS, SP_TITLE, SP_COMMENT, SP_EXE, SP_EXEC_PATH, SP_TEMPLATE and
# SP_ENTRY set). Exec holds the installed program's path; a path with
# characters the entry format reserves is quoted, with ", `, $ and \ escaped.
set(SP_EXEC "${SP_EXEC_PATH}")
if(NOT SP_EXEC MATCHES "^[A-Za-z0-9/._+,:@=-]+$")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" SP_EXEC "${SP_EXEC}")
  set(SP_EXEC "\"${SP_EXEC}\"")
endif()
configure_file("${SP_TEMPLATE}" "${SP_ENTRY}" @ONLY)
