# The whole-run tests, the fault tests among them, tour and damage copies of the sample data set,
# so it is built first.
if(TARGET sample-data)
  add_dependencies(test_viewer sample-data)
endif()

# The viewer's command line, run without a display so that a window attempt would show.
add_dependencies(test_viewer drelmiks)
add_test(NAME ViewerCommandLine.HelpVersionAndBadOptionsBeforeAnyWindow
  COMMAND ${TEST_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/viewer_command_line.py
          $<TARGET_FILE:drelmiks> ${CMAKE_BINARY_DIR}/data ${PROJECT_VERSION})
