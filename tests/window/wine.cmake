# The tests on a real window in the Windows build, included by tests/windows/CMakeLists.txt: the
# cases of window_cases.py on drelmiks.exe under Wine and on the viewer its installer installs, on
# a virtual X server, against the native export tool's pictures. The window cases share the
# prefix wineprefix-window and the installer has wineprefix-msi, both in this build folder; each
# boots its prefix only once the unit tests' prefix is made and one at a time, since two first
# boots of Wine at once, on a machine where Wine never ran, can fail. wine.scale leaves its prefix
# at 96 DPI. scripts/build-windows.sh makes drelmiks.msi.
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
  PROPERTIES FIXTURES_REQUIRED wine RESOURCE_LOCK wineprefix-window)
