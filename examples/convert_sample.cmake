# Converts a copy of the sample map in a scratch folder, so the sample itself
# stays clean, and draws its preview page; puts the page that converts in
# the browser beside it when PAGE names one, and the guide's page it links to
# when GUIDE names one. Called by the convert-sample target with PROGRAM,
# PREVIEW, PAGE, GUIDE, SAMPLE_DIR and RUN_DIR set.
file(REMOVE_RECURSE "${RUN_DIR}")
file(MAKE_DIRECTORY "${RUN_DIR}")
file(GLOB layers "${SAMPLE_DIR}/*.map")
file(COPY ${layers} DESTINATION "${RUN_DIR}")
# Empty input answers the prompt at once.
file(WRITE "${RUN_DIR}/no-input.txt" "")
execute_process(
  COMMAND "${PROGRAM}"
  WORKING_DIRECTORY "${RUN_DIR}"
  INPUT_FILE "${RUN_DIR}/no-input.txt"
  OUTPUT_FILE "${RUN_DIR}/console.txt"
  RESULT_VARIABLE status)
file(REMOVE "${RUN_DIR}/no-input.txt")
if(NOT status EQUAL 0 OR NOT EXISTS "${RUN_DIR}/leveldata.txt")
  message(FATAL_ERROR "map2leveldata failed on the sample (status ${status})")
endif()
execute_process(
  COMMAND "${PREVIEW}" leveldata.txt
  WORKING_DIRECTORY "${RUN_DIR}"
  OUTPUT_QUIET
  RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT EXISTS "${RUN_DIR}/leveldata.html")
  message(FATAL_ERROR "leveldata-preview failed on the sample's level file (status ${status})")
endif()
message(STATUS "Converted the sample map in ${RUN_DIR}")
message(STATUS "  level file:   ${RUN_DIR}/leveldata.txt")
message(STATUS "  console:      ${RUN_DIR}/console.txt")
message(STATUS "  preview page: ${RUN_DIR}/leveldata.html")
if(PAGE)
  file(COPY_FILE "${PAGE}" "${RUN_DIR}/map2leveldata.html")
  message(STATUS "  converter page, to open in a browser and drop a map folder onto:")
  message(STATUS "                ${RUN_DIR}/map2leveldata.html")
endif()
if(GUIDE)
  file(COPY_FILE "${GUIDE}" "${RUN_DIR}/user_guide.html")
  message(STATUS "  user guide:   ${RUN_DIR}/user_guide.html")
endif()
if(NOT PAGE)
  message(STATUS "  (the converter page for the browser needs the wasm32-wasi packages; see the README)")
endif()
