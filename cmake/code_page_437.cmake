# Writes code page 437's table for src/zip/code_page_437.h from the IBM437
# charmap that glibc's locales package ships, so that no code point is typed
# by hand: each line "<U00C7>     /x80   LATIN CAPITAL LETTER C WITH CEDILLA".
#
# Usage: cmake -DCHARMAP=/usr/share/i18n/charmaps/IBM437.gz -DOUTPUT=code_page_437.cpp
#              -P code_page_437.cmake
execute_process(COMMAND gzip -dc "${CHARMAP}" OUTPUT_VARIABLE text RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot read ${CHARMAP}")
endif()
string(REGEX MATCHALL "<U[0-9A-F]+> +/x[89a-f][0-9a-f]" lines "${text}")
set(codes "")
set(count 0)
foreach(line IN LISTS lines)
  string(REGEX MATCH "<U([0-9A-F]+)> +/x([0-9a-f][0-9a-f])" found "${line}")
  math(EXPR byte "0x${CMAKE_MATCH_2}")
  math(EXPR expected "128 + ${count}")
  if(NOT byte EQUAL expected)
    message(FATAL_ERROR "${CHARMAP}: byte ${byte} where ${expected} was due")
  endif()
  string(APPEND codes "0x${CMAKE_MATCH_1}, ")
  math(EXPR count "${count} + 1")
endforeach()
if(NOT count EQUAL 128)
  message(FATAL_ERROR "${CHARMAP} maps ${count} bytes from 128, not 128")
endif()
file(WRITE "${OUTPUT}.partial" "// Made by cmake/code_page_437.cmake from ${CHARMAP}.
#include \"zip/code_page_437.h\"

#include <array>

namespace {
constexpr std::array<std::uint32_t, 128> kHighHalf = {${codes}};
}  // namespace

std::uint32_t codePage437(std::uint8_t byte) {
  return byte < 128 ? byte : kHighHalf[byte - 128u];
}
")
file(RENAME "${OUTPUT}.partial" "${OUTPUT}")
