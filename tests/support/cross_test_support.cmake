# The test fixtures of the cross builds (browser, Windows), which have neither an installed
# GoogleTest nor libpng: GoogleTest built from Debian's source (libgtest-dev puts it in
# /usr/src/googletest), and tests/support with a picture writer that keeps no file.
set(DRELMIKS_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source tree")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${DRELMIKS_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# A library `name` of the shared fixtures; the tests find the build's files in `build_dir` and
# the sample data set in `sample_dir`.
function(add_cross_test_support name build_dir sample_dir)
  set(support ${PROJECT_SOURCE_DIR}/tests/support)
  add_library(${name} STATIC
    ${support}/files.cpp ${support}/image_compare.cpp ${support}/records.cpp ${support}/viewer_fixture.cpp
    ${support}/png_writer_absent.cpp)
  # png_image.h declares the writer that png_writer_absent.cpp stands in for.
  target_include_directories(${name} PUBLIC ${support} ${PROJECT_SOURCE_DIR}/tools/common)
  target_link_libraries(${name} PUBLIC viewer_core platform_headless gtest)
  target_compile_definitions(${name} PUBLIC
    DRELMIKS_BUILD_DIR="${build_dir}"
    DRELMIKS_SAMPLE_DIR="${sample_dir}"
    DRELMIKS_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    DRELMIKS_VERSION="${PROJECT_VERSION}")
endfunction()
