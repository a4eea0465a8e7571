# The tests on a real window in the native build, included by tests/CMakeLists.txt: the cases of
# window_cases.py on the window probe and on the viewer under SDL, on a virtual X server.
include(${CMAKE_CURRENT_LIST_DIR}/cases.cmake)

# The probe: a program on the same platform layer that types what it reads and draws what the
# headless backend draws, so its window can be compared with the headless picture.
add_executable(window_probe ${CMAKE_CURRENT_LIST_DIR}/window_probe.cpp)
target_link_libraries(window_probe PRIVATE platform_sdl platform_headless)

add_window_cases(${TEST_PYTHON} TARGETS probe sdl
  INPUTS --probe $<TARGET_FILE:window_probe> --viewer $<TARGET_FILE:drelmiks>
         --plate-tool $<TARGET_FILE:drelmiks-plate> --data ${CMAKE_BINARY_DIR}/data
         --out ${CMAKE_BINARY_DIR}/test-output)
