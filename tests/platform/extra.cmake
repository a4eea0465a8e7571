# The platform tests also cover the SDL key mapping and the real window on SDL's offscreen driver.
target_link_libraries(test_platform PRIVATE platform_sdl platform_web_keymap)
# The font the build rasterised, so the generator test can run fontgen on it again.
target_compile_definitions(test_platform PRIVATE DRELMIKS_FONT_FILE="${DRELMIKS_FONT}")

# The real window, proven under a virtual X server: a probe program on the same platform layer,
# driven by a script that types into it and compares its window with the headless picture.
add_executable(window_probe ${CMAKE_CURRENT_LIST_DIR}/window_probe/window_probe.cpp)
target_link_libraries(window_probe PRIVATE platform_sdl platform_headless)

add_test(NAME RealWindow.MatchesHeadlessPictureUnderXvfb
  COMMAND ${WINDOW_PROBE_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/window_probe/run_window_probe.py
          $<TARGET_FILE:window_probe> ${CMAKE_BINARY_DIR}/test-output)
set_tests_properties(RealWindow.MatchesHeadlessPictureUnderXvfb PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180)
