# The cross-built Windows programs, run by the same end-to-end suites under
# Wine, when the build is told where they are and Wine is installed; and the
# Windows zip, unpacked and run on the sample.
set(MAP2LEVELDATA_WINDOWS_EXE "" CACHE FILEPATH "A cross-built map2leveldata.exe to test under Wine")
set(MAP2LEVELDATA_WINDOWS_PACKAGE "" CACHE FILEPATH "The Windows zip to check under Wine")
set(MAP2LEVELDATA_WINDOWS_PREVIEW "" CACHE FILEPATH "A cross-built leveldata-preview.exe to test under Wine")
if(MAP2LEVELDATA_WINDOWS_EXE)
  find_program(WINE64_PROGRAM wine64 PATHS /usr/lib/wine)
  find_program(WINESERVER_PROGRAM NAMES wineserver wineserver64 PATHS /usr/lib/wine)
  find_program(MINGW_OBJDUMP x86_64-w64-mingw32-objdump)
  if(NOT EXISTS "${MAP2LEVELDATA_WINDOWS_EXE}" OR NOT WINE64_PROGRAM OR NOT WINESERVER_PROGRAM OR NOT MINGW_OBJDUMP)
    message(STATUS "Wine tests left out: they need ${MAP2LEVELDATA_WINDOWS_EXE}, wine64, wineserver "
                   "and x86_64-w64-mingw32-objdump")
  else()
    set(wine_prefix ${CMAKE_BINARY_DIR}/wine-prefix)
    set(wine_server_args -DWINESERVER=${WINESERVER_PROGRAM} -DWINE64=${WINE64_PROGRAM} -DPREFIX=${wine_prefix})
    add_test(NAME Wine.ServerStarts COMMAND ${CMAKE_COMMAND} ${wine_server_args} -DACTION=start
             -P ${CMAKE_CURRENT_SOURCE_DIR}/wine_server.cmake)
    add_test(NAME Wine.ServerStops COMMAND ${CMAKE_COMMAND} ${wine_server_args} -DACTION=stop
             -P ${CMAKE_CURRENT_SOURCE_DIR}/wine_server.cmake)
    add_test(NAME Windows.ExeNeedsOnlySystemDlls
             COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${MINGW_OBJDUMP} -DEXE=${MAP2LEVELDATA_WINDOWS_EXE}
                     -P ${CMAKE_CURRENT_SOURCE_DIR}/check_windows_imports.cmake)
    set_tests_properties(Wine.ServerStarts PROPERTIES FIXTURES_SETUP wine LABELS wine TIMEOUT 300)
    set_tests_properties(Wine.ServerStops PROPERTIES FIXTURES_CLEANUP wine LABELS wine)
    set_tests_properties(Windows.ExeNeedsOnlySystemDlls PROPERTIES LABELS wine)
    add_test(NAME Windows.OwnWindowSaysHowTheRunWent
             COMMAND ${CMAKE_COMMAND} -DWINE64=${WINE64_PROGRAM} -DPREFIX=${wine_prefix}
                     -DEXE=${MAP2LEVELDATA_WINDOWS_EXE} -DMAP_DIR=${PROJECT_SOURCE_DIR}/tests/fixtures/pattern
                     -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/own-window-check
                     -P ${CMAKE_CURRENT_SOURCE_DIR}/check_own_window.cmake)
    set_tests_properties(Windows.OwnWindowSaysHowTheRunWent PROPERTIES LABELS wine
                         FIXTURES_REQUIRED wine TIMEOUT 300)
    if(MAP2LEVELDATA_WINDOWS_PACKAGE)
      add_test(NAME Windows.PackageConvertsTheSample
               COMMAND ${CMAKE_COMMAND} -DZIP=${MAP2LEVELDATA_WINDOWS_PACKAGE} -DWINE64=${WINE64_PROGRAM}
                       -DPREFIX=${wine_prefix} -DSAMPLE_DIR=${PROJECT_SOURCE_DIR}/examples/sample
                       -DLINUX_PROGRAM=$<TARGET_FILE:map2leveldata> -DOBJDUMP=${MINGW_OBJDUMP}
                       -DVERSION=${PROJECT_VERSION} -DPAGE_DIR=${MAP2LEVELDATA_PAGE_DIR}
                       -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/package-check
                       -DICON_DIR=${PROJECT_SOURCE_DIR}/cmake/windows
                       -P ${CMAKE_CURRENT_SOURCE_DIR}/check_windows_package.cmake)
      set_tests_properties(Windows.PackageConvertsTheSample PROPERTIES LABELS wine FIXTURES_REQUIRED wine)
    endif()
    # Save all's zip, its folders made by Windows' own call under Wine.
    if(CHROMIUM_PROGRAM AND MAP2LEVELDATA_PAGE_DIR AND NODE_PROGRAM AND
       EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/browser/node_modules/playwright-core)
      add_test(NAME Wine.ZipFoldersAreFoldersOfTheirOwn
        COMMAND ${NODE_PROGRAM} --test-reporter=tap ${CMAKE_CURRENT_SOURCE_DIR}/browser/zip_names_wine_test.mjs)
      set_tests_properties(Wine.ZipFoldersAreFoldersOfTheirOwn PROPERTIES LABELS wine FIXTURES_REQUIRED wine
        TIMEOUT 300 ENVIRONMENT "MAP2LEVELDATA_PROGRAM=$<TARGET_FILE:map2leveldata>;MAP2LEVELDATA_PAGE=${MAP2LEVELDATA_PAGE_DIR}/map2leveldata.html;CHROMIUM=${CHROMIUM_PROGRAM};MAP2LEVELDATA_SAMPLE=${PROJECT_SOURCE_DIR}/examples/sample;MAP2LEVELDATA_PATTERN=${PROJECT_SOURCE_DIR}/tests/fixtures/pattern;WINE64=${WINE64_PROGRAM};WINEPREFIX=${wine_prefix}")
    endif()
    # The browser reads the pages the Windows programs write, as it reads the native ones'.
    set(wine_args --program=${MAP2LEVELDATA_WINDOWS_EXE} --launcher=${WINE64_PROGRAM} --crlf-console
                  --env=WINEPREFIX=${wine_prefix} --env=WINEDEBUG=-all ${browser_arg})
    gtest_discover_tests(e2e_tests TEST_PREFIX "Wine." TEST_FILTER "-${slow_e2e}" EXTRA_ARGS ${wine_args}
      PROPERTIES LABELS wine FIXTURES_REQUIRED wine)
    # One label only: a list value here would be split into further properties.
    gtest_discover_tests(e2e_tests TEST_PREFIX "Wine." TEST_FILTER "${slow_e2e}" EXTRA_ARGS ${wine_args}
      PROPERTIES LABELS wine FIXTURES_REQUIRED wine)
    if(MAP2LEVELDATA_WINDOWS_PREVIEW)
      gtest_discover_tests(preview_e2e_tests TEST_PREFIX "Wine."
        EXTRA_ARGS --program=${MAP2LEVELDATA_WINDOWS_PREVIEW} --launcher=${WINE64_PROGRAM}
                   --crlf-console --env=WINEPREFIX=${wine_prefix} --env=WINEDEBUG=-all ${browser_arg}
                   --reference=$<TARGET_FILE:leveldata-preview>
        PROPERTIES LABELS wine FIXTURES_REQUIRED wine)
    endif()
  endif()
endif()
