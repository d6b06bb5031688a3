cmake_minimum_required(VERSION 3.25)
# Checks the Windows zip as a map maker gets it: it lists both programs, the
# README and the user guide, and its map2leveldata.exe, unpacked and run under
# Wine on the sample map, writes the same leveldata.txt as the Linux program.
# Called with ZIP, WINE64, PREFIX, SAMPLE_DIR, LINUX_PROGRAM and WORK_DIR.
set(ENV{WINEPREFIX} "${PREFIX}")
set(ENV{WINEDEBUG} "-all")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/unpacked" "${WORK_DIR}/wine" "${WORK_DIR}/linux")

execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf "${ZIP}" OUTPUT_VARIABLE listing
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot list ${ZIP}")
endif()
message(STATUS "${ZIP} holds:\n${listing}")
get_filename_component(top "${ZIP}" NAME_WLE)
foreach(entry map2leveldata.exe leveldata-preview.exe README.md docs/user_guide.md)
  string(FIND "${listing}" "${top}/${entry}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${ZIP} lacks ${top}/${entry}")
  endif()
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf "${ZIP}" WORKING_DIRECTORY "${WORK_DIR}/unpacked"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot unpack ${ZIP}")
endif()

file(GLOB layers "${SAMPLE_DIR}/*.map")
file(WRITE "${WORK_DIR}/no-input.txt" "")
foreach(side wine linux)
  file(COPY ${layers} DESTINATION "${WORK_DIR}/${side}")
endforeach()
execute_process(COMMAND "${WINE64}" "${WORK_DIR}/unpacked/${top}/map2leveldata.exe"
                WORKING_DIRECTORY "${WORK_DIR}/wine" INPUT_FILE "${WORK_DIR}/no-input.txt"
                OUTPUT_FILE "${WORK_DIR}/wine-console.txt" ERROR_FILE "${WORK_DIR}/wine-errors.txt"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the unpacked map2leveldata.exe failed under Wine (${status})")
endif()
execute_process(COMMAND "${LINUX_PROGRAM}" WORKING_DIRECTORY "${WORK_DIR}/linux"
                INPUT_FILE "${WORK_DIR}/no-input.txt" OUTPUT_FILE "${WORK_DIR}/linux-console.txt")
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK_DIR}/wine/leveldata.txt"
                "${WORK_DIR}/linux/leveldata.txt" RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "the unpacked map2leveldata.exe wrote another leveldata.txt than Linux")
endif()
