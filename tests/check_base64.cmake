# The build's base64 of a file (page_text.cmake), as the page carries its
# module: every length modulo 3, worked out by hand, as the core's encoder
# and the page's decoder are tested too.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/page_text.cmake)
# Each case: the text ("-" for none), then the bytes as printf's octal escapes ("-" none).
set(cases "-" "-" "AA==" "\\000" "AAE=" "\\000\\001" "AAEC" "\\000\\001\\002"
    "AAECAw==" "\\000\\001\\002\\003" "AAECAwQ=" "\\000\\001\\002\\003\\004"
    "/+8=" "\\377\\357" "/+++" "\\377\\357\\276")
set(file ${WORK}/bytes)
set(failed "")
list(LENGTH cases count)
math(EXPR last "${count} - 2")
foreach(i RANGE 0 ${last} 2)
  list(GET cases ${i} text)
  math(EXPR next "${i} + 1")
  list(GET cases ${next} octal)
  if(octal STREQUAL "-")
    set(octal "")
  endif()
  if(text STREQUAL "-")
    set(text "")
  endif()
  # The shell writes the bytes: CMake's file(WRITE) writes no byte 0.
  execute_process(COMMAND sh -c "printf '${octal}' > '${file}'" RESULT_VARIABLE written)
  map2leveldata_base64_of_file(${file} got)
  if(NOT written EQUAL 0 OR NOT got STREQUAL text)
    list(APPEND failed "'${octal}' gave '${got}', not '${text}'")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "base64 of a file: ${failed}")
endif()
message(STATUS "base64 of a file: every case as by hand")
