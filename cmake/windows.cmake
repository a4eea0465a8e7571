# The Windows build, included by the top-level CMakeLists.txt: the viewer on the Win32 API
# (platform/backends/win32), the console tools drelmiks-plate, drelmiks-check and drelmiks-table
# (tools/; PNG through the tools' own writer and a static zlib) and, with DRELMIKS_TESTS, the unit
# tests that need neither libpng nor POSIX, run under Wine (tests/windows). The glyph table comes
# from a native fontgen.
option(DRELMIKS_TESTS "Build the unit tests for Windows (GoogleTest from source)" OFF)
set(DRELMIKS_GLYPHS_CPP "" CACHE FILEPATH "glyphs.cpp written by a natively built fontgen")
if(NOT EXISTS "${DRELMIKS_GLYPHS_CPP}")
  message(FATAL_ERROR "The Windows build needs -DDRELMIKS_GLYPHS_CPP=<glyphs.cpp written by a "
    "native fontgen>; scripts/build-windows.sh makes one")
endif()
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE)
# The program for the download page is stripped at link; the tests keep their symbols.
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  add_link_options(-s)
endif()

add_subdirectory(platform)
add_subdirectory(records)
add_subdirectory(Units)
add_subdirectory(viewer)
add_subdirectory(tools)
# GCC 12 at -O3 takes the text joins of two files ("," + std::to_string(...): the findings and the
# plate tool's CSV) for overlapping copies: a false alarm, silenced for those files only.
set_source_files_properties(records/finding.cpp tools/plate/days_csv.cpp
  DIRECTORY records tools/plate PROPERTIES COMPILE_OPTIONS -Wno-restrict)
if(DRELMIKS_TESTS)
  enable_testing()
  add_subdirectory(tests/windows)
endif()
