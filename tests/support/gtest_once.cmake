# A GoogleTest program started once for all its tests (gtest_once.py): the test Run.<target> runs
# it and keeps the results, and each of its tests is a CTest test of its own, NAMES_START followed
# by suite.test, that reports the test's outcome and failures from those results. The list of
# tests is taken from the program when CTest starts, after each build of it. With WINE, the
# program runs under CMAKE_CROSSCOMPILING_EMULATOR in that Wine prefix (a new prefix is booted
# there first when it lists the tests), and a start that Wine fails before the program's main
# runs is tried again. ENVIRONMENT, FIXTURES_REQUIRED and TIMEOUT are the run's.
# add_gtest_once(target PYTHON python [NAMES_START text] [WINE prefix] [ENVIRONMENT env...]
#                [FIXTURES_REQUIRED fixture...] [TIMEOUT seconds])
function(add_gtest_once target)
  cmake_parse_arguments(ONCE "" "PYTHON;NAMES_START;WINE;TIMEOUT" "ENVIRONMENT;FIXTURES_REQUIRED" ${ARGN})
  set(once ${PROJECT_SOURCE_DIR}/tests/support/gtest_once.py)
  set(results ${CMAKE_CURRENT_BINARY_DIR}/${target}.json)
  set(tests_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_tests.cmake)
  set(program ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${target}>)
  set(run_options)
  set(list_options)
  if(ONCE_NAMES_START)
    set(list_options --names-start ${ONCE_NAMES_START})
  endif()
  if(ONCE_WINE)
    set(run_options --wine)
    list(APPEND list_options --wine ${ONCE_WINE})
  endif()
  if(NOT ONCE_TIMEOUT)
    set(ONCE_TIMEOUT 1800)
  endif()
  add_test(NAME ${ONCE_NAMES_START}Run.${target}
    COMMAND ${ONCE_PYTHON} ${once} run ${results} ${run_options} -- ${program})
  set_tests_properties(${ONCE_NAMES_START}Run.${target} PROPERTIES FIXTURES_SETUP ${target}
    TIMEOUT ${ONCE_TIMEOUT})
  if(ONCE_FIXTURES_REQUIRED)
    set_tests_properties(${ONCE_NAMES_START}Run.${target} PROPERTIES FIXTURES_REQUIRED "${ONCE_FIXTURES_REQUIRED}")
  endif()
  if(ONCE_ENVIRONMENT)
    set_tests_properties(${ONCE_NAMES_START}Run.${target} PROPERTIES ENVIRONMENT "${ONCE_ENVIRONMENT}")
  endif()
  set(command "")
  foreach(arg IN ITEMS ${ONCE_PYTHON} ${once} list ${tests_file} ${results} ${target} ${list_options} -- ${program})
    string(APPEND command " [==[${arg}]==]")
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake CONTENT
"if(NOT EXISTS [==[${tests_file}]==] OR [==[$<TARGET_FILE:${target}>]==] IS_NEWER_THAN [==[${tests_file}]==])
  execute_process(COMMAND${command})
endif()
include([==[${tests_file}]==] OPTIONAL)
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
endfunction()
