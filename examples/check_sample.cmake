# Fails when a committed map (the sample, the test pattern) differs from what
# its generator writes now.
# Called with GENERATOR, SAMPLE_DIR and WORK_DIR set.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
execute_process(COMMAND "${GENERATOR}" "${WORK_DIR}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "make_sample_map failed (status ${status})")
endif()
foreach(name Surf Dugg Cror High Erod Fall)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
                  "${SAMPLE_DIR}/${name}.map" "${WORK_DIR}/${name}.map" RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "${SAMPLE_DIR}/${name}.map is not what ${GENERATOR} writes; regenerate it")
  endif()
endforeach()
