# cmake -DCOMMAND=<list> -DEXPECT=<regex> [-DFORBID=<regex>] -P RunExpecting.cmake
# Runs COMMAND; passes when it exits with 0, its output matches EXPECT and,
# when given, does not match FORBID.
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE status OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
message("${out}${err}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "exit status ${status}")
endif()
if(NOT "${out}${err}" MATCHES "${EXPECT}")
  message(FATAL_ERROR "output does not match: ${EXPECT}")
endif()
if(DEFINED FORBID AND "${out}${err}" MATCHES "${FORBID}")
  message(FATAL_ERROR "output matches what it must not: ${FORBID}")
endif()
