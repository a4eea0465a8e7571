# Every GoogleTest source, once: the group it belongs to (one test program per group and target)
# and the targets it is built for. native: the suite in build/; windows: cross-built with MinGW
# and run under Wine (tests/windows); wasm: built with emscripten and run under node (tests/wasm).
# The cross builds leave out what needs POSIX, libpng, the tool programs or child processes, and
# the SDL window; paths are relative to tests/.
set(DRELMIKS_TEST_SOURCES
  # group     source                                targets
  "platform   platform/checked_tests.cpp            native windows"
  "platform   platform/command_line_reader_tests.cpp native windows"
  "platform   platform/extended_tests.cpp           native wasm"
  "platform   platform/font_tests.cpp               native"
  "platform   platform/graph_tests.cpp              native windows"
  "platform   platform/keys_tests.cpp               native"
  "platform   platform/runerror_tests.cpp           native"
  "platform   platform/web_keymap_tests.cpp         native"
  "platform   platform/window_scale_tests.cpp       native"
  "platform   windows/win32_keymap_tests.cpp        windows"
  "platform   windows/regular_file_tests.cpp        windows"
  "units      units/untgraphics_tests.cpp           native windows"
  "units      units/untprogdelen_tests.cpp          native"
  "units      windows/signal_tests.cpp              windows"
  "data       data/fields_tests.cpp                 native windows"
  "data       data/recfile_tests.cpp                native"
  "data       data/untvoch0_tests.cpp               native windows"
  "data       data/val_tests.cpp                    native windows"
  "shell      shell/captions_tests.cpp              native windows"
  "shell      shell/language_keys_tests.cpp         native windows"
  "shell      shell/language_screen.cpp             native windows"
  "shell      shell/language_screen_tests.cpp       native windows"
  "shell      shell/language_texts_tests.cpp        native windows"
  "shell      shell/program_tests.cpp               native windows"
  "shell      shell/press_tests.cpp                 native windows"
  "shell      shell/link_tests.cpp                  native windows"
  "viewer     viewer/command_bar_tests.cpp          native windows"
  "viewer     viewer/plate_tests.cpp                native windows wasm"
  "viewer     viewer/profile_tests.cpp              native windows"
  "viewer     viewer/viewer_loop_tests.cpp          native windows"
  "viewer     viewer/command_line_tests.cpp         native"
  "viewer     viewer/screen_words_tests.cpp         native windows"
  "tools      tools/check_tests.cpp                 native"
  "tools      tools/check_viewer_tests.cpp          native"
  "tools      tools/command_lines_tests.cpp         native"
  "tools      tools/plate_tests.cpp                 native"
  "tools      tools/sample_tests.cpp                native"
  "tools      tools/table_tests.cpp                 native"
  "tools      tools/replacement_tests.cpp           native"
  "tools      tools/table_reading_tests.cpp         native"
  "tools      windows/staged_file_tests.cpp         windows"
  "faults     faults/child_process.cpp              native"
  "faults     faults/data_file_tests.cpp            native"
  "faults     faults/random_keys_tests.cpp          native"
  "faults     faults/sample_copy.cpp                native"
  "faults     faults/standard_output_tests.cpp      native"
)

# A source listed twice, a listed one that is gone and a test file listed nowhere all stop the
# configure: a test file left out would otherwise never run, and no test would say so.
block()
  set(listed "")
  foreach(entry IN LISTS DRELMIKS_TEST_SOURCES)
    string(REGEX REPLACE " +" ";" fields "${entry}")
    list(GET fields 1 source)
    if(source IN_LIST listed)
      message(FATAL_ERROR "tests/test_sources.cmake lists ${source} twice")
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
