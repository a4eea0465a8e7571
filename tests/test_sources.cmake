# Every GoogleTest source, once: the group it belongs to (one test program per group and target;
# a group is a top-level folder of the product, and its tests sit under the same name here) and
# the targets it is built for. native: the suite in build/; windows: cross-built with MinGW
# and run under Wine (tests/windows); wasm: built with emscripten and run under node (tests/wasm).
# The cross builds leave out what needs POSIX, libpng, the tool programs or child processes, and
# the SDL window; paths are relative to tests/.
set(DRELMIKS_TEST_SOURCES
  # group     source                                                  targets
  "platform   platform/arithmetic/checked_tests.cpp                   native windows"
  "platform   platform/arithmetic/extended_tests.cpp                  native wasm"
  "platform   platform/base/runerror_tests.cpp                        native"
  "platform   platform/command_line/command_line_reader_tests.cpp     native windows"
  "platform   platform/files/recfile_tests.cpp                        native"
  "platform   platform/files/regular_file_tests.cpp                   windows"
  "platform   platform/screen/font_tests.cpp                          native"
  "platform   platform/screen/graph_tests.cpp                         native windows"
  "platform   platform/screen/keys_tests.cpp                          native"
  "platform   platform/screen/window_scale_tests.cpp                  native"
  "platform   platform/backends/headless/headless_tests.cpp           native"
  "platform   platform/backends/sdl/sdl_keymap_tests.cpp              native"
  "platform   platform/backends/web/web_keymap_tests.cpp              native"
  "platform   platform/backends/win32/win32_keymap_tests.cpp          windows"
  "records    records/fields_tests.cpp                                native windows"
  "records    records/val_tests.cpp                                   native windows"
  "records    records/overview_tests.cpp                              native windows"
  "Units      Units/untgraphics_tests.cpp                             native windows"
  "Units      Units/untprogdelen_tests.cpp                            native"
  "Units      Units/signal_tests.cpp                                  windows"
  "viewer     viewer/captions_tests.cpp                               native windows"
  "viewer     viewer/command_bar_tests.cpp                            native windows"
  "viewer     viewer/command_line_tests.cpp                           native"
  "viewer     viewer/language_keys_tests.cpp                          native windows"
  "viewer     viewer/language_screen.cpp                              native windows"
  "viewer     viewer/language_screen_tests.cpp                        native windows"
  "viewer     viewer/language_texts_tests.cpp                         native windows"
  "viewer     viewer/link_tests.cpp                                   native windows"
  "viewer     viewer/plate_tests.cpp                                  native windows wasm"
  "viewer     viewer/press_tests.cpp                                  native windows"
  "viewer     viewer/profile_tests.cpp                                native windows"
  "viewer     viewer/program_tests.cpp                                native windows"
  "viewer     viewer/screen_words_tests.cpp                           native windows"
  "viewer     viewer/untvoch0_tests.cpp                               native windows"
  "viewer     viewer/viewer_loop_tests.cpp                            native windows"
  "viewer     viewer/child_process.cpp                                native"
  "viewer     viewer/sample_copy.cpp                                  native"
  "viewer     viewer/data_file_tests.cpp                              native"
  "viewer     viewer/random_keys_tests.cpp                            native"
  "viewer     viewer/standard_output_tests.cpp                        native"
  "tools      tools/command_lines_tests.cpp                           native"
  "tools      tools/common/png_image_tests.cpp                        native"
  "tools      tools/check/check_tests.cpp                             native"
  "tools      tools/check/check_viewer_tests.cpp                      native"
  "tools      tools/plate/plate_tests.cpp                             native"
  "tools      tools/overview/overview_picture_tests.cpp                native"
  "tools      tools/sample/sample_tests.cpp                           native"
  "tools      tools/table/replacement_tests.cpp                       native"
  "tools      tools/table/table_reading_tests.cpp                     native"
  "tools      tools/table/table_tests.cpp                             native"
  "tools      tools/table/staged_file_tests.cpp                       windows"
)

# A source listed twice, a listed one that is gone, one outside its group's folder and a test file
# listed nowhere all stop the configure: a test file left out would otherwise never run, and no
# test would say so.
block()
  set(listed "")
  foreach(entry IN LISTS DRELMIKS_TEST_SOURCES)
    string(REGEX REPLACE " +" ";" fields "${entry}")
    list(GET fields 1 source)
    list(GET fields 0 group)
    if(source IN_LIST listed)
      message(FATAL_ERROR "tests/test_sources.cmake lists ${source} twice")
    elseif(NOT source MATCHES "^${group}/")
      message(FATAL_ERROR "tests/test_sources.cmake puts ${source} in the group ${group}, not in its folder's")
    elseif(NOT EXISTS ${CMAKE_CURRENT_LIST_DIR}/${source})
      message(FATAL_ERROR "tests/test_sources.cmake lists ${source}, which does not exist")
    endif()
    list(APPEND listed ${source})
  endforeach()
  file(GLOB_RECURSE test_files RELATIVE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/*_tests.cpp)
  foreach(file IN LISTS test_files)
    if(NOT file IN_LIST listed)
      message(FATAL_ERROR "${file} is in no group of tests/test_sources.cmake")
    endif()
  endforeach()
endblock()

# The groups that have sources for `target`, in the order of first appearance, into `out`; and
# for each such group, its sources (absolute paths) into `<out>_<group>`.
function(drelmiks_test_groups target out)
  set(groups "")
  foreach(entry IN LISTS DRELMIKS_TEST_SOURCES)
    string(REGEX REPLACE " +" ";" fields "${entry}")
    list(POP_FRONT fields group source)
    if(NOT "${target}" IN_LIST fields)
      continue()
    endif()
    if(NOT group IN_LIST groups)
      list(APPEND groups ${group})
      set(sources_${group} "")
    endif()
    list(APPEND sources_${group} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${source})
  endforeach()
  foreach(group IN LISTS groups)
    set(${out}_${group} ${sources_${group}} PARENT_SCOPE)
  endforeach()
  set(${out} ${groups} PARENT_SCOPE)
endfunction()
