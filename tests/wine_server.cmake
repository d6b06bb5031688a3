cmake_minimum_required(VERSION 3.25)
# Starts (ACTION start) or stops (ACTION stop) a persistent wineserver for the
# Wine tests, with the prefix PREFIX. A server started by the first test would
# inherit that test's pipes and hold each later test up; so it starts here,
# once, with its standard streams on files.
set(ENV{WINEPREFIX} "${PREFIX}")
set(ENV{WINEDEBUG} "-all")
set(log "${PREFIX}.log")
function(run_wine)
  execute_process(COMMAND ${ARGN} INPUT_FILE /dev/null OUTPUT_FILE "${log}" ERROR_FILE "${log}"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${status}); see ${log}")
  endif()
endfunction()

if(ACTION STREQUAL "start")
  file(MAKE_DIRECTORY "${PREFIX}")
  # Make the prefix and let every process of that first boot end (-w), so no
  # test meets a half-made prefix; then keep one server for all tests (-p).
  run_wine("${WINE64}" wineboot --init)
  run_wine("${WINESERVER}" -w)
  run_wine("${WINESERVER}" -p)
else()
  execute_process(COMMAND "${WINESERVER}" -k INPUT_FILE /dev/null OUTPUT_FILE "${log}" ERROR_FILE "${log}")
endif()
