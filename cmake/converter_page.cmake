# The page that converts in the browser, map2leveldata.html, for a native or
# Windows build to install, pack and test: the module needs its own
# toolchain (wasm32-wasi.cmake), so it is either the page of a wasm build
# made before (MAP2LEVELDATA_WASM_DIR, also from the environment), or built
# here as a project of its own in build/<preset>/wasm when Debian's wasm32
# packages are installed, or left out with a note.
include(${CMAKE_CURRENT_LIST_DIR}/wasm_tools.cmake)
set(MAP2LEVELDATA_WASM_DIR "" CACHE PATH
    "A wasm build's folder, whose map2leveldata.html and node runner to use")

function(map2leveldata_converter_page)
  set(MAP2LEVELDATA_PAGE_DIR "" PARENT_SCOPE)
  set(given "${MAP2LEVELDATA_WASM_DIR}")
  if(NOT given)
    set(given "$ENV{MAP2LEVELDATA_WASM_DIR}")
  endif()
  if(given)
    set(MAP2LEVELDATA_PAGE_DIR ${given} PARENT_SCOPE)
    add_custom_target(converter_page)
    return()
  endif()
  map2leveldata_wasm_tools(missing)
  if(missing)
    message(STATUS "map2leveldata.html left out: no wasm32-wasi toolchain (apt-get install "
                   "${MAP2LEVELDATA_WASM_PACKAGES})")
    return()
  endif()
  include(ExternalProject)
  set(folder ${CMAKE_BINARY_DIR}/wasm)
  ExternalProject_Add(converter_page_build
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${folder}
    CMAKE_GENERATOR Ninja
    CMAKE_ARGS --toolchain ${PROJECT_SOURCE_DIR}/cmake/wasm32-wasi.cmake -DMAP2LEVELDATA_WASM=ON
               -DCMAKE_BUILD_TYPE=MinSizeRel -DBUILD_TESTING=OFF
               -DCMAKE_COMPILE_WARNING_AS_ERROR=${CMAKE_COMPILE_WARNING_AS_ERROR}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON  # its own build knows what changed
    BUILD_BYPRODUCTS ${folder}/map2leveldata.html ${folder}/map2leveldata.mjs ${folder}/map2leveldata.wasm)
  add_custom_target(converter_page ALL DEPENDS converter_page_build)
  set(MAP2LEVELDATA_PAGE_DIR ${folder} PARENT_SCOPE)
endfunction()
