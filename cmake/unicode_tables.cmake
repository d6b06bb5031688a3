# Writes the Unicode tables of src/text/unicode.h from the Unicode Character
# Database as Debian's unicode-data package ships it, so that none is typed
# by hand:
#   - simple case folding (CaseFolding.txt, statuses C and S) and simple
#     upper-casing (UnicodeData.txt, field 12), as ranges of one offset;
#   - canonical decompositions (UnicodeData.txt, field 5 without a <tag>)
#     and canonical combining classes (field 3);
#   - the columns a terminal gives a code point: 2 for East Asian Wide and
#     Fullwidth (EastAsianWidth.txt), 0 for nonspacing and enclosing marks
#     and format characters (UnicodeData.txt, Mn, Me and Cf);
#   - the bidirectional controls (PropList.txt, Bidi_Control);
#   - the ASCII letter a Latin letter sorts with: the one whose primary
#     collation weight it shares (allkeys.txt, the Unicode Collation
#     Algorithm's default table), as Ł sorts with L and ß with s.
#
# Usage: cmake -DUNICODE_DIR=/usr/share/unicode -DOUTPUT=unicode_tables.cpp -P unicode_tables.cmake

function(hex_to_number hex result)
  math(EXPR value "0x${hex}")
  set(${result} ${value} PARENT_SCOPE)
endfunction()

# The lines of `file` that match `regex`, each with its ";" made "|" and its
# "[" and "]" made "<" and ">", so that a line stays one element of a CMake
# list.
function(matching_lines file regex result)
  listable_text("${file}" text)
  string(REGEX MATCHALL "${regex}" found "${text}")
  set(${result} "${found}" PARENT_SCOPE)
endfunction()

# The text of `file`, a line end before its first line too, made so (see
# matching_lines) that its lines can stand in a CMake list.
function(listable_text file result)
  file(READ "${file}" text)
  string(REPLACE ";" "|" text "\n${text}")
  string(REPLACE "[" "<" text "${text}")
  string(REPLACE "]" ">" text "${text}")
  set(${result} "${text}" PARENT_SCOPE)
endfunction()

# Pairs "from=to" (decimal) from `lines`, each the two hex numbers that
# `regex`'s two groups take.
function(mapping_pairs lines regex result)
  set(pairs "")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "${regex}" found "${line}")
    hex_to_number(${CMAKE_MATCH_1} from)
    hex_to_number(${CMAKE_MATCH_2} to)
    list(APPEND pairs "${from}=${to}")
  endforeach()
  set(${result} "${pairs}" PARENT_SCOPE)
endfunction()

# The run `offset_ranges` has gathered, if any, appended to its `ranges`:
# a run of one code point has stride 1.
macro(append_run)
  if(first GREATER_EQUAL 0)
    if(run_stride EQUAL 0)
      set(run_stride 1)
    endif()
    list(APPEND ranges "${first},${last},${run_stride},${run_offset}")
  endif()
endmacro()

# Pairs "from=to" (decimal), sorted by `from`, as ranges of one offset over
# code points one or two apart: "first,last,stride,offset" each.
function(offset_ranges pairs result)
  set(ranges "")
  set(first -1)
  foreach(pair IN LISTS pairs)
    string(REPLACE "=" ";" parts "${pair}")
    list(GET parts 0 from)
    list(GET parts 1 to)
    math(EXPR offset "${to} - ${from}")
    if(first GREATER_EQUAL 0 AND offset EQUAL run_offset)
      math(EXPR step "${from} - ${last}")
      if(run_stride EQUAL 0 AND (step EQUAL 1 OR step EQUAL 2))
        set(run_stride ${step})
      endif()
      if(step EQUAL run_stride)
        set(last ${from})
        continue()
      endif()
    endif()
    append_run()
    set(first ${from})
    set(last ${from})
    set(run_offset ${offset})
    set(run_stride 0)
  endforeach()
  append_run()
  set(${result} "${ranges}" PARENT_SCOPE)
endfunction()

# Ranges "first..last" or single code points, in hex, as "first,last" in decimal.
function(hex_ranges items result)
  set(ranges "")
  foreach(item IN LISTS items)
    string(REGEX MATCH "^\n?([0-9A-F]+)(\\.\\.([0-9A-F]+))?" found "${item}")
    hex_to_number(${CMAKE_MATCH_1} first)
    set(last ${first})
    if(CMAKE_MATCH_3)
      hex_to_number(${CMAKE_MATCH_3} last)
    endif()
    list(APPEND ranges "${first},${last}")
  endforeach()
  set(${result} "${ranges}" PARENT_SCOPE)
endfunction()

# `value` (0 or more) appended to the list `bytes` in 7-bit groups, the low
# group first, each but the last with its top bit set.
macro(append_varint bytes value)
  set(varint_rest ${value})
  while(varint_rest GREATER_EQUAL 128)
    math(EXPR varint_byte "(${varint_rest} & 127) | 128")
    list(APPEND ${bytes} ${varint_byte})
    math(EXPR varint_rest "${varint_rest} >> 7")
  endwhile()
  list(APPEND ${bytes} ${varint_rest})
endmacro()

# A signed number as one of 0 or more: 0, -1, 1, -2 ... as 0, 1, 2, 3 ...
macro(append_signed_varint bytes value)
  if(${value} LESS 0)
    math(EXPR signed_zigzag "-2 * (${value}) - 1")
  else()
    math(EXPR signed_zigzag "2 * ${value}")
  endif()
  append_varint(${bytes} ${signed_zigzag})
endmacro()

# Decompositions "cp,first,second" as bytes: for each, the distance from
# the last code point, first - cp, and second (0 for none), as varints.
function(decomposition_bytes items result)
  set(bytes "")
  set(previous 0)
  foreach(item IN LISTS items)
    string(REPLACE "," ";" parts "${item}")
    list(GET parts 0 cp)
    list(GET parts 1 first)
    list(GET parts 2 second)
    math(EXPR step "${cp} - ${previous}")
    math(EXPR toward "${first} - ${cp}")
    append_varint(bytes ${step})
    append_signed_varint(bytes ${toward})
    append_varint(bytes ${second})
    set(previous ${cp})
  endforeach()
  set(${result} "${bytes}" PARENT_SCOPE)
endfunction()

# Ranges "first,last,value..." (sorted) as bytes: for each, the distance
# from the last range's end, last less first, then each value, as varints,
# the last one signed when SIGNED_LAST is given.
function(range_bytes items result)
  cmake_parse_arguments(PARSE_ARGV 2 arg "SIGNED_LAST" "" "")
  set(bytes "")
  set(previous 0)
  foreach(item IN LISTS items)
    string(REPLACE "," ";" parts "${item}")
    list(POP_FRONT parts first last)
    math(EXPR step "${first} - ${previous}")
    math(EXPR length "${last} - ${first}")
    append_varint(bytes ${step})
    append_varint(bytes ${length})
    list(LENGTH parts values)
    foreach(value IN LISTS parts)
      math(EXPR values "${values} - 1")
      if(arg_SIGNED_LAST AND values EQUAL 0)
        append_signed_varint(bytes ${value})
      else()
        append_varint(bytes ${value})
      endif()
    endforeach()
    set(previous ${last})
  endforeach()
  set(${result} "${bytes}" PARENT_SCOPE)
endfunction()

# Pairs "cp,value" (sorted) as runs "first,last,value" of neighbours with one value.
function(value_runs pairs result)
  set(runs "")
  set(run_first -1)
  foreach(pair IN LISTS pairs)
    string(REPLACE "," ";" parts "${pair}")
    list(GET parts 0 cp)
    list(GET parts 1 value)
    if(run_first GREATER_EQUAL 0)
      math(EXPR next "${run_last} + 1")
      if(cp EQUAL next AND value EQUAL run_value)
        set(run_last ${cp})
        continue()
      endif()
      list(APPEND runs "${run_first},${run_last},${run_value}")
    endif()
    set(run_first ${cp})
    set(run_last ${cp})
    set(run_value ${value})
  endforeach()
  if(run_first GREATER_EQUAL 0)
    list(APPEND runs "${run_first},${run_last},${run_value}")
  endif()
  set(${result} "${runs}" PARENT_SCOPE)
endfunction()

# Code points (decimal, sorted) as ranges "first,last" of neighbours.
function(runs_of numbers result)
  list(TRANSFORM numbers APPEND ",0" OUTPUT_VARIABLE pairs)
  value_runs("${pairs}" runs)
  list(TRANSFORM runs REPLACE ",0$" "")
  set(${result} "${runs}" PARENT_SCOPE)
endfunction()

# Bytes as C++ initialisers, twenty a line.
function(byte_initialisers bytes result)
  set(text "    ")
  set(count 0)
  foreach(byte IN LISTS bytes)
    string(APPEND text "${byte},")
    math(EXPR count "${count} + 1")
    math(EXPR column "${count} % 20")
    if(column EQUAL 0)
      string(APPEND text "\n    ")
    else()
      string(APPEND text " ")
    endif()
  endforeach()
  set(${result} "${text}" PARENT_SCOPE)
endfunction()

# "a,b,c" items as C++ initialisers "{a, b, c},", a line each.
function(initialisers items result)
  set(text "")
  foreach(item IN LISTS items)
    string(REPLACE "," ", " item "${item}")
    string(APPEND text "    {${item}},\n")
  endforeach()
  set(${result} "${text}" PARENT_SCOPE)
endfunction()

set(ucd "${UNICODE_DIR}")
foreach(name CaseFolding.txt UnicodeData.txt EastAsianWidth.txt PropList.txt allkeys.txt)
  if(NOT EXISTS "${ucd}/${name}")
    message(FATAL_ERROR "${ucd}/${name} is missing: install Debian's unicode-data")
  endif()
endforeach()
file(STRINGS "${ucd}/EastAsianWidth.txt" version LIMIT_COUNT 1)
string(REGEX MATCH "[0-9]+\\.[0-9]+\\.[0-9]+" version "${version}")

# Simple case folding.
matching_lines("${ucd}/CaseFolding.txt" "\n[0-9A-F]+\\| [CS]\\| [0-9A-F]+\\|" lines)
mapping_pairs("${lines}" "([0-9A-F]+)\\| [CS]\\| ([0-9A-F]+)" pairs)
offset_ranges("${pairs}" fold)

# UnicodeData.txt: upper-casing, decompositions, classes, marks.
listable_text("${ucd}/UnicodeData.txt" data)
string(REGEX MATCHALL "\n[0-9A-F]+\\|[^|\n]*\\|[^|\n]*\\|[^|\n]*\\|[^|\n]*\\|[^|\n]*\\|[^|\n]*\\|[^|\n]*\\|[^|\n]*\\|[^|\n]*\\|[^|\n]*\\|[^|\n]*\\|[0-9A-F]+"
       upper_lines "${data}")
mapping_pairs("${upper_lines}" "^\n([0-9A-F]+)\\|.*\\|([0-9A-F]+)$" pairs)
offset_ranges("${pairs}" upper)

string(REGEX MATCHALL "\n[0-9A-F]+\\|[^|\n]*\\|[^|\n]*\\|[^|\n]*\\|[^|\n]*\\|[0-9A-F][0-9A-F ]*\\|"
       decomposition_lines "${data}")
set(decompositions "")
foreach(line IN LISTS decomposition_lines)
  string(REGEX MATCH "^\n([0-9A-F]+)\\|[^|]*\\|[^|]*\\|[^|]*\\|[^|]*\\|([0-9A-F]+)( ([0-9A-F]+))?\\|" found "${line}")
  hex_to_number(${CMAKE_MATCH_1} from)
  hex_to_number(${CMAKE_MATCH_2} first)
  set(second 0)
  if(CMAKE_MATCH_4)
    hex_to_number(${CMAKE_MATCH_4} second)
  endif()
  list(APPEND decompositions "${from},${first},${second}")
endforeach()

string(REGEX MATCHALL "\n[0-9A-F]+\\|[^|\n]*\\|[^|\n]*\\|[1-9][0-9]*\\|" class_lines "${data}")
set(class_pairs "")
foreach(line IN LISTS class_lines)
  string(REGEX MATCH "^\n([0-9A-F]+)\\|[^|]*\\|[^|]*\\|([0-9]+)\\|" found "${line}")
  hex_to_number(${CMAKE_MATCH_1} cp)
  list(APPEND class_pairs "${cp},${CMAKE_MATCH_2}")
endforeach()
value_runs("${class_pairs}" classes)

string(REGEX MATCHALL "\n[0-9A-F]+\\|[^|\n]*\\|(Mn|Me|Cf)\\|" mark_lines "${data}")
set(marks "")
foreach(line IN LISTS mark_lines)
  string(REGEX MATCH "^\n([0-9A-F]+)" found "${line}")
  hex_to_number(${CMAKE_MATCH_1} cp)
  list(APPEND marks ${cp})
endforeach()
runs_of("${marks}" zero_width)

# Wide and fullwidth.
matching_lines("${ucd}/EastAsianWidth.txt" "\n[0-9A-F]+(\\.\\.[0-9A-F]+)?\\|[WF] " lines)
hex_ranges("${lines}" wide)
list(SORT wide COMPARE NATURAL)

# Bidirectional controls.
matching_lines("${ucd}/PropList.txt" "\n[0-9A-F]+(\\.\\.[0-9A-F]+)? +\\| Bidi_Control " lines)
hex_ranges("${lines}" bidi)

# The ASCII letter each code point sorts with, by the primary weight of its
# first collation element.
matching_lines("${ucd}/allkeys.txt" "\n[0-9A-F]+ +\\| <[.*][0-9A-F]+" keys)
foreach(key IN LISTS keys)
  if(key MATCHES "^\n00(6[1-9A-F]|7[0-9A])  *\\| <[.*]([0-9A-F]+)")
    hex_to_number(${CMAKE_MATCH_1} code)
    set(weight_${CMAKE_MATCH_2} ${code})
  endif()
endforeach()
set(bases "")
foreach(key IN LISTS keys)
  string(REGEX MATCH "^\n([0-9A-F]+) +\\| <[.*]([0-9A-F]+)" found "${key}")
  if(DEFINED weight_${CMAKE_MATCH_2})
    hex_to_number(${CMAKE_MATCH_1} cp)
    if(cp GREATER_EQUAL 128)
      list(APPEND bases "${cp},${weight_${CMAKE_MATCH_2}}")
    endif()
  endif()
endforeach()
list(SORT bases COMPARE NATURAL)

range_bytes("${fold}" fold_bytes SIGNED_LAST)
byte_initialisers("${fold_bytes}" fold_text)
range_bytes("${upper}" upper_bytes SIGNED_LAST)
byte_initialisers("${upper_bytes}" upper_text)
decomposition_bytes("${decompositions}" decomposition_bytes)
byte_initialisers("${decomposition_bytes}" decomposition_text)
range_bytes("${classes}" class_bytes)
byte_initialisers("${class_bytes}" class_text)
initialisers("${zero_width}" zero_text)
initialisers("${wide}" wide_text)
initialisers("${bidi}" bidi_text)
value_runs("${bases}" base_runs)
range_bytes("${base_runs}" base_bytes)
byte_initialisers("${base_bytes}" base_text)
file(WRITE "${OUTPUT}.new" "// Generated from the Unicode Character Database ${version} by
// cmake/unicode_tables.cmake at build time: not to be edited.
#include \"text/unicode_tables.h\"

const std::uint8_t kFoldBytes[] = {
${fold_text}};
const std::size_t kFoldByteCount = std::size(kFoldBytes);

const std::uint8_t kUpperBytes[] = {
${upper_text}};
const std::size_t kUpperByteCount = std::size(kUpperBytes);

const std::uint8_t kDecompositionBytes[] = {
${decomposition_text}};
const std::size_t kDecompositionByteCount = std::size(kDecompositionBytes);

const std::uint8_t kClassBytes[] = {
${class_text}};
const std::size_t kClassByteCount = std::size(kClassBytes);

const CodeRange kZeroWidthRanges[] = {
${zero_text}};
const std::size_t kZeroWidthRangeCount = std::size(kZeroWidthRanges);

const CodeRange kWideRanges[] = {
${wide_text}};
const std::size_t kWideRangeCount = std::size(kWideRanges);

const CodeRange kBidiControlRanges[] = {
${bidi_text}};
const std::size_t kBidiControlRangeCount = std::size(kBidiControlRanges);

const std::uint8_t kBaseLetterBytes[] = {
${base_text}};
const std::size_t kBaseLetterByteCount = std::size(kBaseLetterBytes);

const char kUnicodeVersion[] = \"${version}\";
")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
