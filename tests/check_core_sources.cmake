cmake_minimum_required(VERSION 3.25)
# Fails when a file of the conversion core (FILES, a list) reaches for the
# disk, the platform or exceptions: the core is bytes in and text out, and is
# built for WebAssembly without them.
set(forbidden
  "#include <filesystem>" "#include <fstream>" "#include <cstdio>" "#include \"platform/"
  "#include \"files/" "#include \"cli/" "#include \"campaign/" "#include \"preview/")
set(found "")
foreach(file IN LISTS FILES)
  file(STRINGS "${file}" lines)
  foreach(line IN LISTS lines)
    foreach(bad IN LISTS forbidden)
      string(FIND "${line}" "${bad}" at)
      if(at EQUAL 0)
        string(APPEND found "\n  ${file}: ${line}")
      endif()
    endforeach()
    if(line MATCHES "(^|[^A-Za-z_])(throw|try|catch)([^A-Za-z_]|$)" AND NOT line MATCHES "^ *//")
      string(APPEND found "\n  ${file}: ${line}")
    endif()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "The core reaches past its bytes and text:${found}")
endif()
list(LENGTH FILES count)
message(STATUS "${count} files of the core hold no disk, platform or exception")
