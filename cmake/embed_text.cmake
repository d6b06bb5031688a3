cmake_minimum_required(VERSION 3.25)
# Writes OUTPUT, a C++ source that defines the std::string_view NAME holding
# the text of INPUT, a page's HTML, so that a page can be edited as the HTML,
# CSS and script it is. A line "/*@include FILE*/" in it stands for the
# whole of FILE, from the same folder: the drawing script and style sheet
# that every page shares are embedded once in each.
file(READ "${INPUT}" text)
get_filename_component(folder "${INPUT}" DIRECTORY)
string(REGEX MATCHALL "/\\*@include [A-Za-z0-9_.]+\\*/" includes "${text}")
foreach(include IN LISTS includes)
  string(REGEX REPLACE "/\\*@include ([A-Za-z0-9_.]+)\\*/" "\\1" name "${include}")
  file(READ "${folder}/${name}" part)
  string(REPLACE "${include}" "${part}" text "${text}")
endforeach()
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
