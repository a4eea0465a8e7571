# A CTest for each case of window_cases.py on one of `TARGETS` that is a test (its table names the
# test, its timeout and what it locks: its Wine prefix), run by `python` with the inputs after
# INPUTS (each case takes the ones it needs) and the test properties after PROPERTIES. The cases
# skip themselves (77) where their target cannot run.
function(add_window_cases python)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "TARGETS;INPUTS;PROPERTIES")
  set(cases ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/window_cases.py)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${cases})
  execute_process(COMMAND ${python} ${cases} --list ${arg_TARGETS}
    OUTPUT_VARIABLE rows ERROR_VARIABLE errors RESULT_VARIABLE failed)
  if(failed OR rows STREQUAL "")
    message(FATAL_ERROR "${cases} lists no cases of ${arg_TARGETS}: ${errors}")
  endif()
  string(REPLACE "\n" ";" rows "${rows}")
  foreach(row IN LISTS rows)
    if(row STREQUAL "")
      continue()
    endif()
    string(REPLACE " " ";" row "${row}")
    list(GET row 0 name)
    list(GET row 1 case)
    list(GET row 2 timeout)
    list(GET row 3 lock)
    add_test(NAME ${name} COMMAND ${python} ${cases} ${case} ${arg_INPUTS})
    # COST: the window cases are the longest tests, so CTest starts them first, beside the rest.
    set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT ${timeout} COST ${timeout}
      ${arg_PROPERTIES})
    if(NOT lock STREQUAL "-")
      set_tests_properties(${name} PROPERTIES RESOURCE_LOCK ${lock})
    endif()
  endforeach()
endfunction()
