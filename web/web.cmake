# The browser build, included by the top-level CMakeLists.txt under emcmake: the viewer as a
# static page (the build folder gets index.html, page.css, page.js, drelmiks.js, .wasm and .data)
# and, with DRELMIKS_WASM_TESTS, the plate's worked-number tests under node (tests/wasm). A native
# build provides what cannot run here: the glyph table and the sample data set
# (scripts/build-web.sh makes both).
option(DRELMIKS_WASM_TESTS "Build the worked-number tests for node (GoogleTest from source)" OFF)
set(DRELMIKS_GLYPHS_CPP "" CACHE FILEPATH "glyphs.cpp written by a natively built fontgen")
set(DRELMIKS_SAMPLE_DIR "" CACHE PATH "folder holding the sample DRELMIKS.WN1 and DRELMIKS.WN2")
if(NOT EXISTS "${DRELMIKS_GLYPHS_CPP}")
  message(FATAL_ERROR "The browser build needs -DDRELMIKS_GLYPHS_CPP=<glyphs.cpp written by a "
    "native fontgen>; scripts/build-web.sh makes one")
endif()
if(NOT EXISTS "${DRELMIKS_SAMPLE_DIR}/DRELMIKS.WN1" OR NOT EXISTS "${DRELMIKS_SAMPLE_DIR}/DRELMIKS.WN2")
  message(FATAL_ERROR "The browser build needs -DDRELMIKS_SAMPLE_DIR=<folder with the sample "
    "data set>; scripts/build-web.sh writes one with drelmiks-sample")
endif()

# C++ exceptions through the JavaScript runtime: WebAssembly's own exceptions crash wasm-opt
# under ASYNCIFY.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

add_subdirectory(platform)
add_subdirectory(records)
add_subdirectory(Units)
add_subdirectory(viewer)

# ASYNCIFY lets the program's blocking key wait suspend on a Promise. MODULARIZE gives each run
# a fresh module (the page starts the program again that way) and keeps the runtime's globals
# off the page. EXIT_RUNTIME makes exit() report the status to the page.
set(sample ${DRELMIKS_SAMPLE_DIR})
target_link_options(drelmiks PRIVATE
  -O2 -sASYNCIFY -sMODULARIZE=1 -sEXPORT_NAME=createDrelmiks -sEXIT_RUNTIME=1
  -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web -sEXPORTED_RUNTIME_METHODS=FS
  "SHELL:--preload-file ${sample}/DRELMIKS.WN1@/sample/DRELMIKS.WN1"
  "SHELL:--preload-file ${sample}/DRELMIKS.WN2@/sample/DRELMIKS.WN2")
set_property(TARGET drelmiks APPEND PROPERTY LINK_DEPENDS ${sample}/DRELMIKS.WN1 ${sample}/DRELMIKS.WN2)
foreach(page_file index.html page.css page.js)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${page_file} ${CMAKE_BINARY_DIR}/${page_file} COPYONLY)
endforeach()

if(DRELMIKS_WASM_TESTS)
  enable_testing()
  add_subdirectory(tests/wasm)
endif()
