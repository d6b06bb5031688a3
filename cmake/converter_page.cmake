# The page that converts in the browser, map2leveldata.html, for a native or
# Windows build to install, pack and test: the module needs its own
# toolchain (wasm32-wasi.cmake), so it is either the page of a wasm build
# made before (MAP2LEVELDATA_WASM_DIR, also from the environment), or built
# here as a project of its own in build/<preset>/wasm when Debian's wasm32
# packages are installed, or left out with a note.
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
  find_program(MAP2LEVELDATA_WASM_CLANG clang++-14)
  find_program(MAP2LEVELDATA_WASM_LD wasm-ld-14)
  find_program(MAP2LEVELDATA_WASM_AR llvm-ar-14)
  if(NOT MAP2LEVELDATA_WASM_CLANG OR NOT MAP2LEVELDATA_WASM_LD OR NOT MAP2LEVELDATA_WASM_AR
     OR NOT EXISTS /usr/lib/wasm32-wasi/libc.a OR NOT EXISTS /usr/lib/wasm32-wasi/libc++.a)
    message(STATUS "map2leveldata.html left out: no wasm32-wasi toolchain (apt-get install "
                   "wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32 "
                   "libclang-rt-14-dev-wasm32 lld-14 llvm-14)")
    return()
  endif()
  include(ExternalProject)
  set(folder ${CMAKE_BINARY_DIR}/wasm)
  ExternalProject_Add(converter_page_build
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${folder}
    CMAKE_GENERATOR Ninja
    CMAKE_ARGS --toolchain ${PROJECT_SOURCE_DIR}/cmake/wasm32-wasi.cmake
               -DCMAKE_BUILD_TYPE=MinSizeRel -DBUILD_TESTING=OFF
               -DCMAKE_COMPILE_WARNING_AS_ERROR=${CMAKE_COMPILE_WARNING_AS_ERROR}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON  # its own build knows what changed
    BUILD_BYPRODUCTS ${folder}/map2leveldata.html ${folder}/map2leveldata.mjs ${folder}/map2leveldata.wasm)
  add_custom_target(converter_page ALL DEPENDS converter_page_build)
  set(MAP2LEVELDATA_PAGE_DIR ${folder} PARENT_SCOPE)
endfunction()
