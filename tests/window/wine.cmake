# The tests on a real window in the Windows build, included by tests/windows/CMakeLists.txt: the
# cases of window_cases.py on drelmiks.exe under Wine and on the viewer its installer installs, on
# a virtual X server, against the native export tool's pictures. The window cases share the
# prefix wineprefix-window, the scale case (which changes the DPI) has wineprefix-scale and the
# installer wineprefix-msi, all in this build folder: cases in one prefix run one at a time, those
# in different prefixes side by side. The prefixes are booted first, once the unit tests' prefix is
# made and one at a time, since two first boots of Wine at once can fail. wine.scale leaves its
# prefix at 96 DPI. scripts/build-windows.sh makes drelmiks.msi.
include(${CMAKE_CURRENT_LIST_DIR}/cases.cmake)

# Sends WM_DPICHANGED to the viewer's window, as a move to a monitor of another DPI does.
add_executable(send_dpi_change ${CMAKE_CURRENT_LIST_DIR}/send_dpi_change.cpp)

add_window_cases(${WINDOW_TEST_PYTHON} TARGETS wine msi
  INPUTS --viewer $<TARGET_FILE:drelmiks> --dpi-sender $<TARGET_FILE:send_dpi_change>
         --plate-tool ${DRELMIKS_HOST_BUILD}/drelmiks-plate --data ${DRELMIKS_HOST_BUILD}/data
         --out ${CMAKE_BINARY_DIR}/test-output --prefixes ${CMAKE_BINARY_DIR}
         --msi ${CMAKE_BINARY_DIR}/drelmiks.msi --version ${PROJECT_VERSION}
         --make-msi ${PROJECT_SOURCE_DIR}/packaging/windows/make-msi.sh --build ${CMAKE_BINARY_DIR}
         --native-build ${DRELMIKS_HOST_BUILD}
  PROPERTIES FIXTURES_REQUIRED "wine;wine-windows")

add_test(NAME Wine.MakeWindowPrefixes
  COMMAND ${WINDOW_TEST_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/window_cases.py --make-prefixes --prefixes ${CMAKE_BINARY_DIR})
set_tests_properties(Wine.MakeWindowPrefixes PROPERTIES FIXTURES_SETUP wine-windows FIXTURES_REQUIRED wine
  SKIP_RETURN_CODE 77 TIMEOUT 600 ENVIRONMENT "${WINE_ENVIRONMENT}")
