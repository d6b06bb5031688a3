cmake_minimum_required(VERSION 3.25)
# Checks the Windows zip as a map maker gets it: it lists both programs, START
# HERE.txt, the user guide's page and the sample map, and none of the
# developers' files (the README, the guide's Markdown);
# each program is stripped, carries its icon and version and needs only
# Windows' own DLLs; and its map2leveldata.exe, unpacked and run under Wine
# on the zip's own sample, writes the same leveldata.txt as the Linux program
# on examples/sample. With PAGE_DIR, it also holds that folder's
# map2leveldata.html, the page that converts in the browser. Called with
# ZIP, WINE64, PREFIX, SAMPLE_DIR, LINUX_PROGRAM, OBJDUMP, VERSION, PAGE_DIR
# and WORK_DIR.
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
set(page_entry "")
if(PAGE_DIR)
  set(page_entry map2leveldata.html)
endif()
foreach(entry map2leveldata.exe leveldata-preview.exe "1 START HERE.txt" user_guide.html
              sample/Surf.map sample/Dugg.map
              sample/Cror.map sample/High.map sample/Erod.map sample/Fall.map ${page_entry})
  string(FIND "${listing}" "${top}/${entry}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${ZIP} lacks ${top}/${entry}")
  endif()
endforeach()

foreach(entry README.md docs/)
  string(FIND "${listing}" "${top}/${entry}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${ZIP} holds the developers' ${top}/${entry}")
  endif()
endforeach()

# Of the files a person sees first, in a folder view sorted by name (folders
# come before files there), the start-here text comes first.
set(top_files "")
string(REPLACE "\n" ";" entries "${listing}")
foreach(path IN LISTS entries)
  if(path MATCHES "^${top}/([^/]+)$")
    list(APPEND top_files "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(SORT top_files CASE INSENSITIVE)
list(GET top_files 0 first_file)
if(NOT first_file STREQUAL "1 START HERE.txt")
  message(FATAL_ERROR "the first file of ${ZIP} by name is ${first_file}, not 1 START HERE.txt")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf "${ZIP}" WORKING_DIRECTORY "${WORK_DIR}/unpacked"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot unpack ${ZIP}")
endif()

set(unpacked "${WORK_DIR}/unpacked/${top}")
if(PAGE_DIR)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${unpacked}/map2leveldata.html"
                          "${PAGE_DIR}/map2leveldata.html" RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "the zip's map2leveldata.html is not the one built in ${PAGE_DIR}")
  endif()
endif()

# 1 START HERE.txt names both programs, the prompt and the next step within its
# first 40 lines, with the CR LF line ends Notepad shows.
file(STRINGS "${unpacked}/1 START HERE.txt" start LIMIT_COUNT 40)
string(JOIN " " start ${start})
foreach(phrase "map2leveldata.exe" "leveldata-preview.exe" "Press any letter then ENTER to exit"
               "level editor")
  string(FIND "${start}" "${phrase}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "1 START HERE.txt does not say \"${phrase}\" in its first 40 lines")
  endif()
endforeach()
# And where the guide is.
file(READ "${unpacked}/1 START HERE.txt" whole)
string(FIND "${whole}" "user_guide.html" at)
if(at EQUAL -1)
  message(FATAL_ERROR "1 START HERE.txt does not name user_guide.html")
endif()
# Read as hex: file(READ) drops carriage returns. The text is ASCII, so no
# byte pair forms "0a" or "0d0a" across its bytes.
file(READ "${unpacked}/1 START HERE.txt" raw HEX)
string(REGEX MATCHALL "0a" line_feeds "${raw}")
string(REGEX MATCHALL "0d0a" line_ends "${raw}")
list(LENGTH line_feeds feeds)
list(LENGTH line_ends ends)
if(feeds EQUAL 0 OR NOT feeds EQUAL ends)
  message(FATAL_ERROR "1 START HERE.txt has ${feeds} line feeds, ${ends} of them after a CR")
endif()

# A little-endian 32-bit number of 8 hex digits.
function(little_endian hex result)
  string(REGEX REPLACE "(..)(..)(..)(..)" "\\4\\3\\2\\1" big "${hex}")
  math(EXPR value "0x${big}")
  set(${result} ${value} PARENT_SCOPE)
endfunction()

# The bytes, as hex, of an icon file's 32-pixel image, its second, as a
# program's icon resource holds it.
function(icon_image ico result)
  file(READ "${ico}" entry HEX OFFSET 22 LIMIT 16)
  string(SUBSTRING "${entry}" 16 8 size)
  string(SUBSTRING "${entry}" 24 8 offset)
  little_endian(${size} size)
  little_endian(${offset} offset)
  file(READ "${ico}" image HEX OFFSET ${offset} LIMIT ${size})
  set(${result} "${image}" PARENT_SCOPE)
endfunction()

# Each program has an icon of its own, so that a folder view tells them apart.
if(ICON_DIR)
  icon_image("${ICON_DIR}/map2leveldata.ico" converter_icon)
  icon_image("${ICON_DIR}/leveldata-preview.ico" preview_icon)
  if(converter_icon STREQUAL preview_icon)
    message(FATAL_ERROR "the two programs' icons are the same")
  endif()
  foreach(pair "map2leveldata;converter_icon;preview_icon" "leveldata-preview;preview_icon;converter_icon")
    list(GET pair 0 exe)
    list(GET pair 1 own)
    list(GET pair 2 other)
    file(READ "${unpacked}/${exe}.exe" program HEX)
    string(FIND "${program}" "${${own}}" at_own)
    string(FIND "${program}" "${${other}}" at_other)
    if(at_own EQUAL -1 OR NOT at_other EQUAL -1)
      message(FATAL_ERROR "${exe}.exe does not carry its own icon alone")
    endif()
  endforeach()
endif()

foreach(exe map2leveldata leveldata-preview)
  set(path "${unpacked}/${exe}.exe")
  execute_process(COMMAND "${OBJDUMP}" -h -p "${path}" OUTPUT_VARIABLE dump RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "objdump failed on ${path}")
  endif()
  if(dump MATCHES "\\.debug_")
    message(FATAL_ERROR "${exe}.exe is not stripped")
  endif()
  # The resource types, the top level of the table: 3 an icon, 14 its group, 16 the version.
  foreach(type 000003 00000e 000010)
    if(NOT dump MATCHES "\n0[0-9a-f][0-9a-f]   Entry: ID: 0x${type},")
      message(FATAL_ERROR "${exe}.exe has no resource of type 0x${type}")
    endif()
  endforeach()
  file(STRINGS "${path}" texts ENCODING UTF-16LE REGEX "^(ProductName|map2leveldata|${VERSION}|Converts|Draws)")
  foreach(text ProductName map2leveldata ${VERSION})
    if(NOT text IN_LIST texts)
      message(FATAL_ERROR "${exe}.exe's version resource lacks \"${text}\"")
    endif()
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${OBJDUMP} -DEXE=${path}
                  -P "${CMAKE_CURRENT_LIST_DIR}/check_windows_imports.cmake" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${exe}.exe imports more than Windows' own DLLs")
  endif()
endforeach()

file(GLOB packed_layers "${unpacked}/sample/*.map")
file(GLOB layers "${SAMPLE_DIR}/*.map")
file(WRITE "${WORK_DIR}/no-input.txt" "")
file(COPY ${packed_layers} DESTINATION "${WORK_DIR}/wine")
file(COPY ${layers} DESTINATION "${WORK_DIR}/linux")
execute_process(COMMAND "${WINE64}" "${unpacked}/map2leveldata.exe"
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
