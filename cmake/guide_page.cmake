# The user guide as a page, user_guide.html (cmake/guide_page.py, with
# Debian's python3-markdown), for the zip, the install and the sample run to
# put beside map2leveldata.html. Without python3-markdown it is left out with
# a note; CI must have it.
find_program(MAP2LEVELDATA_PYTHON python3 HINTS /usr/bin)

function(map2leveldata_guide_page)
  set(MAP2LEVELDATA_GUIDE_PAGE "" PARENT_SCOPE)
  set(found 1)
  if(MAP2LEVELDATA_PYTHON)
    execute_process(COMMAND ${MAP2LEVELDATA_PYTHON} -c "import markdown.extensions.toc"
                    RESULT_VARIABLE found OUTPUT_QUIET ERROR_QUIET)
  endif()
  if(NOT found EQUAL 0)
    if("$ENV{CI}" STREQUAL "true")
      message(FATAL_ERROR "user_guide.html needs python3-markdown, which CI must install")
    endif()
    message(STATUS "user_guide.html left out: no python3-markdown (apt-get install python3-markdown)")
    return()
  endif()
  set(guide ${PROJECT_BINARY_DIR}/user_guide.html)
  file(GLOB pictures ${PROJECT_SOURCE_DIR}/docs/*.png)
  add_custom_command(OUTPUT ${guide}
    COMMAND ${MAP2LEVELDATA_PYTHON} ${PROJECT_SOURCE_DIR}/cmake/guide_page.py
            ${PROJECT_SOURCE_DIR}/docs/user_guide.md ${guide}
    DEPENDS ${PROJECT_SOURCE_DIR}/cmake/guide_page.py ${PROJECT_SOURCE_DIR}/docs/user_guide.md ${pictures}
    COMMENT "Making the user guide's page, user_guide.html")
  add_custom_target(guide_page ALL DEPENDS ${guide})
  set(MAP2LEVELDATA_GUIDE_PAGE ${guide} PARENT_SCOPE)
endfunction()
