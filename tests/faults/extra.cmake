# The fault tests run the whole program on copies of the sample data set.
if(TARGET sample-data)
  add_dependencies(test_faults sample-data)
endif()

# The export tool against the real window under a virtual X server, through the X test driver
# in tests/support; it skips itself without Xvfb or python3-xlib.
add_dependencies(test_faults drelmiks drelmiks-plate)
add_test(NAME RealWindow.ExportedFirstPlateEqualsTheViewersWindowUnderXvfb
  COMMAND ${WINDOW_PROBE_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/real_window_plate.py
          $<TARGET_FILE:drelmiks> $<TARGET_FILE:drelmiks-plate> ${CMAKE_BINARY_DIR}/data
          ${CMAKE_BINARY_DIR}/test-output)
set_tests_properties(RealWindow.ExportedFirstPlateEqualsTheViewersWindowUnderXvfb
  PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)

# The viewer's command line, run without a display so that a window attempt would show.
add_test(NAME ViewerCommandLine.HelpVersionAndBadOptionsBeforeAnyWindow
  COMMAND ${WINDOW_PROBE_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/viewer_command_line.py
          $<TARGET_FILE:drelmiks> ${CMAKE_BINARY_DIR}/data ${PROJECT_VERSION})
# The enlarged and the full-screen window against the export tool's pictures, under Xvfb.
add_test(NAME RealWindow.ScaledWindowShowsEveryPixelAsOneBlockUnderXvfb
  COMMAND ${WINDOW_PROBE_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/real_window_scale.py
          $<TARGET_FILE:drelmiks> $<TARGET_FILE:drelmiks-plate> ${CMAKE_BINARY_DIR}/data
          ${CMAKE_BINARY_DIR}/test-output)
set_tests_properties(RealWindow.ScaledWindowShowsEveryPixelAsOneBlockUnderXvfb
  PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
# Clicks on the language bar and the command bar in the real window, plain, enlarged and full
# screen, against the export tool's pictures of the keys they stand for, under Xvfb.
add_test(NAME RealWindow.ClicksOnTheBarsEqualTheirKeysUnderXvfb
  COMMAND ${WINDOW_PROBE_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/real_window_click.py
          $<TARGET_FILE:drelmiks> $<TARGET_FILE:drelmiks-plate> ${CMAKE_BINARY_DIR}/data
          ${CMAKE_BINARY_DIR}/test-output)
set_tests_properties(RealWindow.ClicksOnTheBarsEqualTheirKeysUnderXvfb
  PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180)
# drelmiks-table's import and export with each file-system call they make failing in turn, and
# killed at each, through strace; it skips itself without strace.
add_dependencies(test_faults drelmiks-table drelmiks-check)
add_test(NAME ReplacementFaults.EveryFailingOrKilledCallLeavesTheOldOrTheNewFiles
  COMMAND ${WINDOW_PROBE_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/replacement_faults.py
          $<TARGET_FILE:drelmiks-table> $<TARGET_FILE:drelmiks-check> ${CMAKE_BINARY_DIR}/data
          ${CMAKE_BINARY_DIR}/test-output/replacement-faults)
set_tests_properties(ReplacementFaults.EveryFailingOrKilledCallLeavesTheOldOrTheNewFiles
  PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
