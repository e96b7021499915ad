# table_rows hands back every row whole, a ";" in a field and all: a table
# of programs whose titles hold ";", read with the programs' own pattern.
#   cmake -DMODULES=cmake -DWORK=DIR -P table_rows_test.cmake
cmake_policy(SET CMP0007 NEW)
include(${MODULES}/TableRows.cmake)

set(table ${WORK}/semicolons.tsv)
file(WRITE ${table}
  "# number, class, title, page, settings, comment\n"
  "1\tSizeprobe1\tSizeprobe1:  one; two\tSweepPage\tDeviceUnitsSweep\tThe first\n"
  "\n"
  "2\tSizeprobe2\t;;at the edges;\tGridPage\t-\tThe second\n"
  "3\tSizeprobe3\tno semicolon\tWidthPage\t-\tThe third\n")
set(pattern "^([0-9]+)\t([A-Za-z0-9]+)\t([^\t\\\"]+)\t([A-Za-z][A-Za-z0-9]*)\t([A-Za-z][A-Za-z0-9]*|-)\t([^\t\\\";]+)$")
table_rows(rows ${table} "${pattern}")

set(want_pages SweepPage GridPage WidthPage)
set(k 0)
foreach(row IN LISTS rows)
  if(NOT row MATCHES "${pattern}")
    message(FATAL_ERROR "row ${k} comes back cut: [${row}]")
  endif()
  set(title "${CMAKE_MATCH_3}")
  set(page "${CMAKE_MATCH_4}")
  list(GET want_pages ${k} want_page)
  # (The wanted titles are no list: a list would split them.)
  if(k EQUAL 0)
    set(want_title "Sizeprobe1:  one; two")
  elseif(k EQUAL 1)
    set(want_title ";;at the edges;")
  else()
    set(want_title "no semicolon")
  endif()
  if(NOT title STREQUAL want_title OR NOT page STREQUAL want_page)
    message(FATAL_ERROR "row ${k}: title [${title}] page [${page}], not [${want_title}] [${want_page}]")
  endif()
  math(EXPR k "${k} + 1")
endforeach()
if(NOT k EQUAL 3)
  message(FATAL_ERROR "${k} rows, not 3")
endif()
message(STATUS "3 rows, each whole")
