cmake_minimum_required(VERSION 3.25)
# Writes OUTPUT from INPUT with its includes filled in (page_text.cmake):
# the page that converts in the browser, with the WebAssembly MODULE in
# base64 in place of its marker, so that the page is one file that fetches
# nothing; or, without MODULE, the node runner with its WASI stubs.
include("${CMAKE_CURRENT_LIST_DIR}/page_text.cmake")
map2leveldata_page_text("${INPUT}" text)
if(MODULE)
  map2leveldata_base64_of_file("${MODULE}" module)
  string(REPLACE "<!--MODULE-BASE64-->" "${module}" text "${text}")
endif()
file(WRITE "${OUTPUT}.new" "${text}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
