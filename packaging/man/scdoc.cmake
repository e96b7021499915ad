# cmake -DSCDOC=scdoc -DSOURCE=page.scd -DOUT=page -DVERSION=x.y.z -DFUNCTIONS=functions.scd -P scdoc.cmake
# The page's source with its @VERSION@ filled in, and @ZVEXT_FUNCTIONS@ with
# the sections the build generates from the library's function list,
# through scdoc.
if(FUNCTIONS)
  file(READ "${FUNCTIONS}" ZVEXT_FUNCTIONS)
  string(STRIP "${ZVEXT_FUNCTIONS}" ZVEXT_FUNCTIONS)
endif()
configure_file("${SOURCE}" "${OUT}.scd" @ONLY)
execute_process(COMMAND "${SCDOC}" INPUT_FILE "${OUT}.scd" OUTPUT_FILE "${OUT}" ERROR_VARIABLE error
                RESULT_VARIABLE result)
file(REMOVE "${OUT}.scd")
if(NOT result EQUAL 0)
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "scdoc failed on ${SOURCE}: ${error}")
endif()
