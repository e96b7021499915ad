# cmake -DSCDOC=scdoc -DSOURCE=page.scd -DOUT=page -DVERSION=x.y.z -P scdoc.cmake
# The page's source with its @VERSION@ filled in, through scdoc.
configure_file("${SOURCE}" "${OUT}.scd" @ONLY)
execute_process(COMMAND "${SCDOC}" INPUT_FILE "${OUT}.scd" OUTPUT_FILE "${OUT}" ERROR_VARIABLE error
                RESULT_VARIABLE result)
file(REMOVE "${OUT}.scd")
if(NOT result EQUAL 0)
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "scdoc failed on ${SOURCE}: ${error}")
endif()
