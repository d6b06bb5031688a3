# The native build, included by the top-level CMakeLists.txt: the disk and
# the command line over the core, the two programs, their Windows resources,
# the converter page taken from a wasm build, the tests, fuzzing,
# benchmarks, install and package.

# The core once more, built without exception support, so that a throw or a
# try that slips into it fails the build at once.
if(NOT MSVC)
  add_library(leveldata_core_without_exceptions STATIC ${leveldata_core_sources})
  target_include_directories(leveldata_core_without_exceptions PUBLIC src)
  target_compile_options(leveldata_core_without_exceptions PRIVATE -fno-exceptions)
  target_link_libraries(leveldata_core_without_exceptions PRIVATE leveldata_warnings)
endif()

# The disk: the few system calls (src/platform), and the files built on them
# (src/files): folders held open, layers and level files read, new files put
# in place, the console.
# One platform unit a system, as ninja keeps its -posix and -win32 files.
if(WIN32)
  set(platform_unit src/platform/platform_windows.cpp)
elseif(UNIX)
  set(platform_unit src/platform/platform_posix.cpp)
else()
  set(platform_unit src/platform/platform_standard.cpp)
endif()
add_library(leveldata_disk STATIC
  src/platform/platform.cpp
  ${platform_unit}
  src/files/new_file.cpp
  src/files/layer_files.cpp
  src/files/file_input.cpp
  src/files/console_output.cpp
  src/files/console_relay.cpp
  src/files/page_names.cpp
  src/files/zip_archive.cpp
  src/files/zip_stream.cpp
)
# The console's relay is a thread of its own (std::thread).
find_package(Threads REQUIRED)
# zlib inflates a zip's entries and deflates the ported zip's; on Windows it
# is linked statically (libz-mingw-w64-dev), so the exe stays one file.
if(WIN32)
  set(ZLIB_USE_STATIC_LIBS ON)
endif()
find_package(ZLIB REQUIRED)
target_link_libraries(leveldata_disk PUBLIC leveldata_core Threads::Threads PRIVATE ZLIB::ZLIB
                      leveldata_warnings)
# The standard fallback is built too, so that it keeps compiling where no
# system needs it yet.
if(NOT WIN32)
  add_library(leveldata_platform_standard OBJECT src/platform/platform_standard.cpp)
  target_include_directories(leveldata_platform_standard PRIVATE src)
  target_link_libraries(leveldata_platform_standard PRIVATE leveldata_warnings)
endif()

# The command line both programs share: options, the version, the window.
add_library(leveldata_cli STATIC
  src/cli/options.cpp
  src/cli/console_window.cpp
)
target_link_libraries(leveldata_cli PUBLIC leveldata_disk PRIVATE leveldata_warnings)
set_source_files_properties(src/cli/options.cpp PROPERTIES
  COMPILE_DEFINITIONS MAP2LEVELDATA_VERSION="${PROJECT_VERSION}")

# leveldata-preview's run: one level file drawn into one page.
add_library(leveldata_preview STATIC src/preview/preview_app.cpp)
target_link_libraries(leveldata_preview PUBLIC leveldata_cli PRIVATE leveldata_warnings)

# map2leveldata with folders: which folders are maps, and the campaign run.
add_library(leveldata_campaign STATIC
  src/campaign/map_folders.cpp
  src/campaign/campaign_run.cpp
  src/campaign/zip_campaign.cpp
)
target_link_libraries(leveldata_campaign PUBLIC leveldata_cli PRIVATE leveldata_warnings)

# The programs: their entry routines, one file each (src/programs).
add_executable(map2leveldata src/programs/map2leveldata_main.cpp)
target_link_libraries(map2leveldata PRIVATE leveldata_campaign leveldata_warnings)
add_executable(leveldata-preview src/programs/preview_main.cpp)
target_link_libraries(leveldata-preview PRIVATE leveldata_preview leveldata_warnings)

# On Windows each program carries its own icon (cmake/windows/make_icon.py
# draws them) and a version resource that Explorer's Properties show.
if(WIN32)
  enable_language(RC)
  function(map2leveldata_windows_resource target description)
    set(RC_NAME ${target})
    set(RC_DESCRIPTION "${description}")
    set(RC_ICON ${PROJECT_SOURCE_DIR}/cmake/windows/${target}.ico)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/version.rc.in
                   ${PROJECT_BINARY_DIR}/generated/${target}.rc @ONLY)
    target_sources(${target} PRIVATE ${PROJECT_BINARY_DIR}/generated/${target}.rc)
  endfunction()
  map2leveldata_windows_resource(map2leveldata
    "Converts a map's layer files into the newer game's leveldata.txt")
  map2leveldata_windows_resource(leveldata-preview "Draws a leveldata.txt as a web page")
endif()

# The page that converts in the browser, beside the programs.
include(cmake/converter_page.cmake)
map2leveldata_converter_page()
# And the user guide as a page beside it.
include(cmake/guide_page.cmake)
map2leveldata_guide_page()

# The in-memory run and the shared map builders, for tests, fuzzing and benchmarks only.
if(BUILD_TESTING OR MAP2LEVELDATA_FUZZ OR MAP2LEVELDATA_BENCH)
  add_subdirectory(tests/kit)
endif()

add_subdirectory(examples)

if(BUILD_TESTING)
  add_subdirectory(tests)
endif()
if(MAP2LEVELDATA_FUZZ)
  # The bounded fuzz runs are tests of their own, also when BUILD_TESTING is off.
  enable_testing()
  add_subdirectory(fuzz)
endif()
if(MAP2LEVELDATA_BENCH)
  add_subdirectory(bench)
endif()

# Install and package: the programs with what a map maker reads (START HERE,
# the user guide as a page), the sample and the converter page; the
# developers' README stays with the source. On Windows everything sits in one
# folder, as a map maker unpacks it.
include(GNUInstallDirs)
if(WIN32)
  set(program_dir .)
  set(doc_dir .)
else()
  set(program_dir ${CMAKE_INSTALL_BINDIR})
  set(doc_dir ${CMAKE_INSTALL_DOCDIR})
endif()
install(TARGETS map2leveldata leveldata-preview RUNTIME DESTINATION ${program_dir})
# In the Windows zip its name sorts first, where a folder view sorts by name;
# elsewhere it speaks of a terminal, not of double-clicks.
if(WIN32)
  install(FILES "docs/START HERE.txt" DESTINATION ${doc_dir} RENAME "1 START HERE.txt")
else()
  install(FILES docs/start_here_linux.txt DESTINATION ${doc_dir} RENAME "START HERE.txt")
endif()
# The guide reads whole offline: its pictures are inside its page.
if(MAP2LEVELDATA_GUIDE_PAGE)
  install(FILES ${MAP2LEVELDATA_GUIDE_PAGE} DESTINATION ${doc_dir})
endif()
# A map to try first.
install(DIRECTORY examples/sample DESTINATION ${doc_dir} FILES_MATCHING PATTERN "*.map")
# The page that converts in any browser, beside the programs.
if(MAP2LEVELDATA_PAGE_DIR)
  install(FILES ${MAP2LEVELDATA_PAGE_DIR}/map2leveldata.html DESTINATION ${doc_dir})
endif()

set(CPACK_PACKAGE_VENDOR "map2leveldata")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_GENERATOR ZIP)
if(WIN32)
  set(CPACK_PACKAGE_FILE_NAME "${PROJECT_NAME}-${PROJECT_VERSION}-win64")
else()
  set(CPACK_PACKAGE_FILE_NAME "${PROJECT_NAME}-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}")
endif()
include(CPack)
