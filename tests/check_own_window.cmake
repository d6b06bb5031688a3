# A double-click's run under Wine: the program in a console of its own (a
# terminal, as script(1) gives it, is one), its window's title saying how
# the run went, and a failure's next step above "Press ENTER to close this
# window". A run in a pipe, as every other test has it, has no such window.
#
# A small map's layers in MAP_DIR: a console window draws its narration slowly.
#
# Usage: cmake -DWINE64=... -DPREFIX=... -DEXE=... -DMAP_DIR=... -DWORK_DIR=...
#              -P check_own_window.cmake
find_program(SCRIPT_PROGRAM script REQUIRED)
string(ASCII 27 esc)
string(ASCII 7 bel)
set(ENV{WINEPREFIX} "${PREFIX}")
set(ENV{WINEDEBUG} "-all")

# Runs the program in `folder` on a terminal, typing `keys` once a second
# (a terminal's Enter is a carriage return): a console of its own drops what
# was typed before it opened. Its output, the terminal's line ends and line
# wraps taken out, and the program's own breaks between words too.
function(run_in_window folder keys out)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "DROP" "")
  execute_process(COMMAND sh -c "for i in $(seq 1 120); do sleep 1; printf '${keys}'; done"
                  COMMAND "${SCRIPT_PROGRAM}" -qec "cd '${folder}' && '${WINE64}' '${EXE}' ${arg_DROP}" /dev/null
                  OUTPUT_VARIABLE text ERROR_QUIET TIMEOUT 150)
  string(REPLACE "\r" "" text "${text}")
  string(REPLACE "\n" "" text "${text}")
  # A line broken to fit the window reads as one here: its indent as a blank.
  string(REGEX REPLACE "  +" " " text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Fails unless `wanted` is in `text`; its place goes in `at`.
function(expect text wanted what)
  string(FIND "${text}" "${wanted}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "${what}: no \"${wanted}\" in:\n${text}")
  endif()
  set(at ${found} PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/empty" "${WORK_DIR}/map")
file(GLOB layers "${MAP_DIR}/*.map")
file(COPY ${layers} DESTINATION "${WORK_DIR}/map")

run_in_window("${WORK_DIR}/empty" "\\r" failed)
expect("${failed}" "${esc}]0;map2leveldata — not converted${bel}" "the failed run's title")
expect("${failed}" "What to do: it looked in" "the failed run's next step")
expect("${failed}" "copy map2leveldata into the folder that holds the map's .map files, or drop that folder onto it."
       "the failed run's next step")
expect("${failed}" "Press ENTER to close this window" "the failed run's window")

run_in_window("${WORK_DIR}/map" "x\\r" converted)
expect("${converted}" "${esc}]0;map2leveldata — leveldata.txt written, 40 cells need a look${bel}"
       "the converted run's title")
set(titled ${at})
# Above the prompt, the cells that need a look: the count of each kind, the
# first five by column and row, and where to see them all.
expect("${converted}" "40 cells need a look (10 unknown tiles, 8 slug holes in lava or water, 4 lava or water walls, 6 unknown erosion values, 12 codes of 25 crystals, 3 edge marks):"
       "the converted run's cells that need a look")
set(looked ${at})
expect("${converted}" "and 35 more cells.To see them all on the map's page, drop this folder onto"
       "where to see every cell that needs a look")
expect("${converted}" "Press any letter then ENTER to exit" "the converted run's prompt")
if(at LESS titled OR at LESS looked)
  message(FATAL_ERROR "the converted run's title or its cells came after its prompt:\n${converted}")
endif()
# A folder dropped onto it: the window's title says how its maps went.
run_in_window("${WORK_DIR}" "x\\r" dropped DROP map)
expect("${dropped}" "${esc}]0;map2leveldata — 1 map converted, 0 failed; 1 map has cells that need a look${bel}"
       "a dropped folder's title")

if(NOT EXISTS "${WORK_DIR}/map/leveldata.txt")
  message(FATAL_ERROR "the converted run wrote no leveldata.txt")
endif()
