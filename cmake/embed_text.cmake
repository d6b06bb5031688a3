cmake_minimum_required(VERSION 3.25)
# Writes OUTPUT, a C++ source that defines the std::string_view NAME holding
# the text of INPUT, a page's HTML with its includes filled in
# (page_text.cmake), so that a page can be edited as the HTML, CSS and
# script it is.
include("${CMAKE_CURRENT_LIST_DIR}/page_text.cmake")
map2leveldata_page_text("${INPUT}" text)
string(HEX "${text}" hex)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
string(REGEX REPLACE "(('[^']+',){16})" "\\1\n  " bytes "${bytes}")
file(WRITE "${OUTPUT}.new"
  "// Made from ${INPUT} at build time; do not edit.\n"
  "#include <string_view>\n\n"
  "namespace {\nconstexpr char kBytes[] = {\n  ${bytes}};\n}  // namespace\n\n"
  "extern const std::string_view ${NAME};\n"
  "const std::string_view ${NAME}(kBytes, sizeof kBytes);\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
