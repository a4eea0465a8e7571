# Makes the Wine prefix the Windows tests run in, once per build folder (wineboot -i takes
# seconds), and leaves a persistent server so every test program starts at once. Wine's server
# outlives the command: it must hold neither CMake's nor CTest's output pipes, or they would
# never end; so a server left by test discovery, which holds CTest's, is waited for first, and
# the persistent server and Wine's own background programs are started here, before any test
# program would start them with its output.
file(MAKE_DIRECTORY ${PREFIX})  # the server runs only in an existing prefix
execute_process(COMMAND sh -c "wineserver -w; wineserver -p && if [ -f \"${PREFIX}/system.reg\" ]; then wineboot; else wineboot -i; fi"
  OUTPUT_FILE /dev/null ERROR_FILE /dev/null RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "Wine cannot start in ${PREFIX}")
endif()
