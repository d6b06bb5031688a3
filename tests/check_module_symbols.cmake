cmake_minimum_required(VERSION 3.25)
# Fails when the page's module (its function names in SYMBOLS, one
# "index:name" a line, as wasm-opt's symbol map writes them) holds any part
# of the library's streams or locales: linked in, they are a third of the
# module and a third of the page a map maker downloads.
if(NOT EXISTS "${SYMBOLS}")
  message(FATAL_ERROR "${SYMBOLS} is missing: build the wasm preset again")
endif()
file(STRINGS "${SYMBOLS}" names)
set(found "")
set(known FALSE)
foreach(name IN LISTS names)
  if(name MATCHES "runConversion")
    set(known TRUE)
  endif()
  if(name MATCHES "basic_(i|o|io)stream|basic_ios<|ios_base|basic_streambuf|locale|num_get|num_put")
    string(APPEND found "\n  ${name}")
  endif()
endforeach()
# Without names, nothing could be found; that is no pass.
if(NOT known)
  message(FATAL_ERROR "${SYMBOLS} names no function of the core")
endif()
if(found)
  message(FATAL_ERROR "The module links the library's streams:${found}")
endif()
list(LENGTH names count)
message(STATUS "${count} functions of the module, none of them the library's streams")
