# table_rows(OUT FILE PATTERN): the rows of a tab-separated table such as
# programs/programs.tsv or zvext/functions.tsv, every line but comments (#)
# and blank ones, in order, as a list of whole rows: a ";" in a field (a
# title may hold one) is escaped in the list, so `foreach(row IN LISTS OUT)`
# gives each row whole. Stops the configuration at a row that does not
# match PATTERN, and at a table with no rows. The file is a configure
# dependency of the directory.
function(table_rows out file pattern)
  get_filename_component(name ${file} NAME)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(STRINGS ${file} lines)
  set(rows "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^#" OR line STREQUAL "")
      continue()
    endif()
    if(NOT line MATCHES "${pattern}")
      message(FATAL_ERROR "${name}: a row this build cannot read: ${line}")
    endif()
    string(REPLACE ";" "\\;" line "${line}")
    list(APPEND rows "${line}")
  endforeach()
  if(NOT rows)
    message(FATAL_ERROR "${name}: no rows found")
  endif()
  set(${out} "${rows}" PARENT_SCOPE)
endfunction()
