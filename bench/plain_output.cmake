# Runs a benchmark program with its output going to a pipe, as when it is
# redirected to a file: the lines must carry no colour codes, and the ratio
# line must begin with "ratio".
execute_process(COMMAND ${PROGRAM} --benchmark_min_time=0.01
                OUTPUT_VARIABLE output RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ended with ${result}")
endif()
string(ASCII 27 escape)
string(FIND "${output}" "${escape}" colour)
if(NOT colour EQUAL -1)
  message(FATAL_ERROR "colour codes in redirected output:\n${output}")
endif()
if(NOT output MATCHES "(^|\n)ratio ")
  message(FATAL_ERROR "no line begins with \"ratio\":\n${output}")
endif()
