# What the WebAssembly build needs of Debian's packages, named once: clang 14
# with its wasm linker and archiver, the wasm32-wasi C and C++ libraries, and
# binaryen's wasm-opt.
# Included, map2leveldata_wasm_tools(missing) sets `missing` to what is not
# here (empty when all is); run as a script (cmake -P), it says so and fails.
set(MAP2LEVELDATA_WASM_PACKAGES
    "wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32 libclang-rt-14-dev-wasm32 lld-14 llvm-14 binaryen")
set(MAP2LEVELDATA_WASI_LIBRARIES /usr/lib/wasm32-wasi)

function(map2leveldata_wasm_tools missing)
  set(absent "")
  foreach(program clang++-14 wasm-ld-14 llvm-ar-14 wasm-opt)
    find_program(found_${program} ${program})
    if(NOT found_${program})
      list(APPEND absent ${program})
    endif()
  endforeach()
  foreach(library libc.a libc++.a)
    if(NOT EXISTS ${MAP2LEVELDATA_WASI_LIBRARIES}/${library})
      list(APPEND absent ${MAP2LEVELDATA_WASI_LIBRARIES}/${library})
    endif()
  endforeach()
  set(${missing} "${absent}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  map2leveldata_wasm_tools(missing)
  if(missing)
    string(REPLACE ";" " " missing "${missing}")
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo
                    "the wasm32-wasi toolchain (${missing}; apt-get install ${MAP2LEVELDATA_WASM_PACKAGES})")
    message(FATAL_ERROR "")
  endif()
endif()
