# cmake --install puts every file where the user guide says it is, and the
# start-here text installed on Linux speaks of a terminal, not of .exe files
# and double-clicks.
#
# Usage: cmake -DBUILD_DIR=<build> -DPREFIX=<empty folder> [-DPAGE_DIR=<wasm build>]
#              -P check_install.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
                OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()
set(doc "${PREFIX}/share/doc/map2leveldata")
# As the guide's "On Linux and Mac" names them.
set(expected bin/map2leveldata bin/leveldata-preview share/doc/map2leveldata/START\ HERE.txt
    share/doc/map2leveldata/user_guide.html share/doc/map2leveldata/sample/Surf.map)
if(PAGE_DIR)
  list(APPEND expected share/doc/map2leveldata/map2leveldata.html)
endif()
foreach(file IN LISTS expected)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "cmake --install put no ${file}")
  endif()
endforeach()
file(READ "${doc}/START HERE.txt" start)
foreach(phrase "in a terminal" "map2leveldata Campaign" "Press any letter then ENTER to exit"
               "user_guide.html")
  string(FIND "${start}" "${phrase}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the installed START HERE.txt does not say \"${phrase}\"")
  endif()
endforeach()
# The developers' README stays with the source.
if(EXISTS "${doc}/README.md")
  message(FATAL_ERROR "cmake --install put the developers' README.md")
endif()
foreach(phrase ".exe" "double-click")
  string(FIND "${start}" "${phrase}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the installed START HERE.txt speaks of \"${phrase}\", which Linux has not")
  endif()
endforeach()
