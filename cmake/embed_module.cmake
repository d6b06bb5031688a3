cmake_minimum_required(VERSION 3.25)
# Writes OUTPUT from INPUT with its includes filled in (page_text.cmake):
# the page that converts in the browser, with the WebAssembly MODULE
# gzipped, in base64, in place of its marker, so that the page is one file
# that fetches nothing; or, without MODULE, the node runner with its WASI
# stubs. Gzipped, the module is a third of its size, and base64 of packed
# bytes packs no further: so the page as served gzipped is the smaller too.
include("${CMAKE_CURRENT_LIST_DIR}/page_text.cmake")
map2leveldata_page_text("${INPUT}" text)
if(MODULE)
  # The scripts' lines of comment are for a reader of the source; the page
  # a map maker opens goes without them, a twentieth lighter gzipped. (No
  # script of the page holds a string over several lines.)
  string(REGEX REPLACE "\n[ \t]*//[^\n]*" "" text "${text}")
  set(packed "${OUTPUT}.module.gz")
  if(ZOPFLI)
    execute_process(COMMAND "${ZOPFLI}" --i15 -c "${MODULE}" OUTPUT_FILE "${packed}"
                    RESULT_VARIABLE zopfli_failed)
    if(zopfli_failed)
      message(FATAL_ERROR "zopfli could not pack ${MODULE}")
    endif()
  else()
    file(ARCHIVE_CREATE OUTPUT "${packed}" PATHS "${MODULE}" FORMAT raw COMPRESSION GZip
         COMPRESSION_LEVEL 9)
  endif()
  file(READ "${packed}" hex HEX)
  file(REMOVE "${packed}")
  # The gzip header's time (bytes 4 to 7) set to none, so that the same
  # module makes the same page.
  string(SUBSTRING "${hex}" 0 8 head)
  string(SUBSTRING "${hex}" 16 -1 tail)
  map2leveldata_base64_of_hex("${head}00000000${tail}" module)
  string(REPLACE "<!--MODULE-BASE64-->" "${module}" text "${text}")
endif()
file(WRITE "${OUTPUT}.new" "${text}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
