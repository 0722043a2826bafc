# Runs a program and checks its exact exit code and, optionally, one line of
# its standard output.
#   cmake -DPROGRAM=... -DARGS="a;b" -DEXPECTED_CODE=N [-DEXPECTED_LINE=...]
#         [-DOUTPUT_TO=/dev/full] -P RunExpecting.cmake
if(OUTPUT_TO)
  execute_process(COMMAND ${PROGRAM} ${ARGS} RESULT_VARIABLE code OUTPUT_FILE ${OUTPUT_TO} ERROR_VARIABLE errors)
  set(output "")
else()
  execute_process(COMMAND ${PROGRAM} ${ARGS} RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
endif()
if(NOT "${code}" STREQUAL "${EXPECTED_CODE}")
  message(FATAL_ERROR "exit code ${code}, expected ${EXPECTED_CODE}\n${output}\n${errors}")
endif()
if(DEFINED EXPECTED_LINE)
  string(REPLACE "\n" ";" lines "${output}")
  list(FIND lines "${EXPECTED_LINE}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "no line \"${EXPECTED_LINE}\" in the output:\n${output}")
  endif()
endif()
