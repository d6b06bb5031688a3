# The WebAssembly build (the wasm preset), included by the top-level
# CMakeLists.txt: the core alone, without exception support, as a WASI
# reactor module (src/wasm); the page that converts in the browser, the
# module embedded in it; and the runner that converts with the module under
# node. Nothing else is built.
# Bulk memory: copies and fills as single instructions (see module.cpp).
target_compile_options(leveldata_core PRIVATE -fno-exceptions -mbulk-memory)
add_executable(map2leveldata_module src/wasm/module.cpp src/wasm/module_memory.cpp
               src/wasm/module_streams.cpp src/wasm/module_zip.cpp src/wasm/bulk_memory.cpp)
# The Generic platform knows no suffix for an executable.
set_target_properties(map2leveldata_module PROPERTIES OUTPUT_NAME map2leveldata SUFFIX .wasm)
target_compile_options(map2leveldata_module PRIVATE -fno-exceptions -mbulk-memory)
target_link_libraries(map2leveldata_module PRIVATE leveldata_core leveldata_warnings)
# Linked whole, then made smaller and stripped by binaryen, once, as said
# here: the link's -O0 keeps clang from running wasm-opt itself, as it does
# wherever one is installed. A function called from one place is inlined
# only when small (-ocimfs): inlined whole, the conversion was one function
# of 36,000 lines, which an engine runs in its baseline code to the end of
# the call, since it cannot swap the optimised code in mid-call. Kept apart,
# a large map converts much faster (bench/RESULTS.md), and the module is smaller.
# The names of the functions it keeps go to map2leveldata.symbols, for the
# test that no iostreams came in.
find_program(MAP2LEVELDATA_WASM_OPT wasm-opt REQUIRED)
target_link_options(map2leveldata_module PRIVATE -mexec-model=reactor -O0)
add_custom_command(TARGET map2leveldata_module POST_BUILD
  COMMAND ${MAP2LEVELDATA_WASM_OPT} -Oz -ocimfs 64 --strip-debug --strip-producers
          --strip-target-features --symbolmap
          --pass-arg=symbolmap@$<TARGET_FILE_DIR:map2leveldata_module>/map2leveldata.symbols
          $<TARGET_FILE:map2leveldata_module> -o $<TARGET_FILE:map2leveldata_module>
  COMMENT "Making map2leveldata.wasm smaller (wasm-opt -Oz)")
# Zopfli packs the embedded module a twentieth smaller than zlib's best, in
# the same gzip format the browser unpacks; without it, CMake's own gzip.
find_program(MAP2LEVELDATA_ZOPFLI zopfli NO_CMAKE_FIND_ROOT_PATH)
if(NOT MAP2LEVELDATA_ZOPFLI)
  message(STATUS "zopfli not found: the page's module is packed by CMake's gzip, and is larger")
  set(MAP2LEVELDATA_ZOPFLI "")
endif()
set(converter_page ${PROJECT_BINARY_DIR}/map2leveldata.html)
map2leveldata_page_depends(${PROJECT_SOURCE_DIR}/src/web/converter_page.html page_depends)
add_custom_command(OUTPUT ${converter_page}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/src/web/converter_page.html
          -DMODULE=$<TARGET_FILE:map2leveldata_module> -DOUTPUT=${converter_page}
          -DZOPFLI=${MAP2LEVELDATA_ZOPFLI}
          -P ${PROJECT_SOURCE_DIR}/cmake/embed_module.cmake
  DEPENDS ${page_depends} ${PROJECT_SOURCE_DIR}/cmake/embed_module.cmake map2leveldata_module
  COMMENT "Embedding the module into map2leveldata.html")
set(node_runner ${PROJECT_BINARY_DIR}/map2leveldata.mjs)
map2leveldata_page_depends(${PROJECT_SOURCE_DIR}/src/web/map2leveldata.mjs runner_depends)
add_custom_command(OUTPUT ${node_runner}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/src/web/map2leveldata.mjs
          -DOUTPUT=${node_runner} -P ${PROJECT_SOURCE_DIR}/cmake/embed_module.cmake
  DEPENDS ${runner_depends} ${PROJECT_SOURCE_DIR}/cmake/embed_module.cmake
  COMMENT "Making map2leveldata.mjs")
add_custom_target(converter_page ALL DEPENDS ${converter_page} ${node_runner})
