# The tool tests call the generator's, the plate exporter's and the tables' libraries (the
# check is the records library's) and run the programs, the viewer too for its command line.
if(TARGET test_tools)
  target_link_libraries(test_tools PRIVATE sample_generator sample_fingerprint plate_export record_tables)
  target_include_directories(test_tools PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  add_dependencies(test_tools drelmiks drelmiks-sample drelmiks-check drelmiks-plate drelmiks-table sample-data)
endif()

# drelmiks-table's import and export with each file-system call they make failing in turn, and
# killed at each, through strace; it skips itself without strace. It is one long process, so its
# cost puts it among the first that CTest starts, not alone at the end of a parallel run.
add_test(NAME ReplacementFaults.EveryFailingOrKilledCallLeavesTheOldOrTheNewFiles
  COMMAND ${TEST_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/table/replacement_faults.py
          $<TARGET_FILE:drelmiks-table> $<TARGET_FILE:drelmiks-check> ${CMAKE_BINARY_DIR}/data
          ${CMAKE_BINARY_DIR}/test-output/replacement-faults)
set_tests_properties(ReplacementFaults.EveryFailingOrKilledCallLeavesTheOldOrTheNewFiles
  PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 COST 300)
