# The browser build, included by the top-level CMakeLists.txt under emcmake: the viewer as a
# static page (the build folder gets index.html with page.css and page.js written into it,
# drelmiks.js and .wasm, and the sample data set as sample.tar.gz) and, with
# DRELMIKS_WASM_TESTS, beside it the plate's worked-number tests under node (tests/wasm, built
# into tests/wasm/ of the build folder). A native build provides what cannot run here: the glyph
# table, the sample data set and the icons' drawer (scripts/build-web.sh makes them).
option(DRELMIKS_WASM_TESTS "Build the worked-number tests for node too (GoogleTest from source)" OFF)
set(DRELMIKS_GLYPHS_CPP "" CACHE FILEPATH "glyphs.cpp written by a natively built fontgen")
set(DRELMIKS_SAMPLE_DIR "" CACHE PATH "folder holding the sample DRELMIKS.WN1 and DRELMIKS.WN2")
set(DRELMIKS_ICON_TOOL "" CACHE FILEPATH "a natively built drelmiks-icon, which draws the page's icons")
set(DRELMIKS_PLATE_TOOL "" CACHE FILEPATH "a natively built drelmiks-plate, which draws the program's first screen")
if(NOT EXISTS "${DRELMIKS_GLYPHS_CPP}")
  message(FATAL_ERROR "The browser build needs -DDRELMIKS_GLYPHS_CPP=<glyphs.cpp written by a "
    "native fontgen>; scripts/build-web.sh makes one")
endif()
if(NOT EXISTS "${DRELMIKS_SAMPLE_DIR}/DRELMIKS.WN1" OR NOT EXISTS "${DRELMIKS_SAMPLE_DIR}/DRELMIKS.WN2")
  message(FATAL_ERROR "The browser build needs -DDRELMIKS_SAMPLE_DIR=<folder with the sample "
    "data set>; scripts/build-web.sh writes one with drelmiks-sample")
endif()
if(NOT EXISTS "${DRELMIKS_ICON_TOOL}")
  message(FATAL_ERROR "The browser build needs -DDRELMIKS_ICON_TOOL=<a native drelmiks-icon>; "
    "scripts/build-web.sh builds one")
endif()
if(NOT EXISTS "${DRELMIKS_PLATE_TOOL}")
  message(FATAL_ERROR "The browser build needs -DDRELMIKS_PLATE_TOOL=<a native drelmiks-plate>; "
    "scripts/build-web.sh builds one")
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
# off the page. EXIT_RUNTIME makes exit() report the status to the page. The page compiles the
# .wasm itself, while the rest arrives. The program reads its data files straight from the
# page's byte arrays (platform_files_page), so the runtime has no file system to set up; the
# rest of the runtime is kept small too, for the start: the smaller allocator, no eval, no
# longjmp, and only the module settings page.js gives.
set(sample ${DRELMIKS_SAMPLE_DIR})
target_link_libraries(drelmiks PRIVATE platform_files_page)
target_link_options(drelmiks PRIVATE
  -O2 -sASYNCIFY -sMODULARIZE=1 -sEXPORT_NAME=createDrelmiks -sEXIT_RUNTIME=1
  -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web -sFILESYSTEM=0 -sMALLOC=emmalloc
  -sDYNAMIC_EXECUTION=0 -sSUPPORT_LONGJMP=0
  "-sINCOMING_MODULE_JS_API=[print,printErr,instantiateWasm,onRuntimeInitialized,onExit,onAbort]"
  "SHELL:--extern-pre-js ${CMAKE_CURRENT_LIST_DIR}/compile_hint.js")
set_property(TARGET drelmiks APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/compile_hint.js)
# The page's style sheet and script go into index.html itself (inline_page.cmake), and so does
# the program's first screen on the sample data set as drelmiks-plate draws it, which the page
# shows while the program loads; the helpers it loads after the first picture stay files of
# their own.
find_program(PYTHON3 python3 REQUIRED)  # emscripten's own tools run on it
set(first_screen ${CMAKE_BINARY_DIR}/CMakeFiles/first-screen)
add_custom_command(OUTPUT ${first_screen}.txt
  COMMAND ${DRELMIKS_PLATE_TOOL} --data ${sample} --keys enter --out ${first_screen}
  COMMAND ${PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/first_screen.py ${first_screen}-000.png ${first_screen}.txt
  DEPENDS ${DRELMIKS_PLATE_TOOL} ${sample}/DRELMIKS.WN1 ${sample}/DRELMIKS.WN2
    ${CMAKE_CURRENT_LIST_DIR}/first_screen.py
  COMMENT "Drawing the program's first screen for the page" VERBATIM)
set(page_files tables.js zip.js offline.js overview.js overview.css manifest.webmanifest)
foreach(page_file ${page_files})
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${page_file} ${CMAKE_BINARY_DIR}/${page_file} COPYONLY)
endforeach()
set(page_parts index.html page.css page.js)
list(TRANSFORM page_parts PREPEND ${CMAKE_CURRENT_LIST_DIR}/ OUTPUT_VARIABLE page_part_sources)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/index.html
  COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${CMAKE_CURRENT_LIST_DIR}/index.html
    -DSTYLE=${CMAKE_CURRENT_LIST_DIR}/page.css -DSCRIPT=${CMAKE_CURRENT_LIST_DIR}/page.js
    -DFIRST_SCREEN=${first_screen}.txt
    -DOUT=${CMAKE_BINARY_DIR}/index.html -P ${CMAKE_CURRENT_LIST_DIR}/inline_page.cmake
  DEPENDS ${page_part_sources} ${first_screen}.txt ${CMAKE_CURRENT_LIST_DIR}/inline_page.cmake
  COMMENT "Writing the page with its style sheet and script" VERBATIM)

# The sample data set in its smallest form, a gzipped tar, which the page unpacks as it arrives.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/sample.tar.gz
  COMMAND ${CMAKE_COMMAND} -E tar czf ${CMAKE_BINARY_DIR}/sample.tar.gz --format=gnutar
    --mtime=1970-01-01 DRELMIKS.WN1 DRELMIKS.WN2
  WORKING_DIRECTORY ${sample}
  DEPENDS ${sample}/DRELMIKS.WN1 ${sample}/DRELMIKS.WN2
  COMMENT "Packing the sample data set for the page" VERBATIM)

# The tables tool as a module of its own, loaded by the page only when a reader saves or opens
# tables; INVOKE_RUN=0: the page calls main itself (callMain) on files it writes into FS, one
# module a call. It checks what it imports with the records library, and knows the sample data
# set by the fingerprint beside the generator.
add_subdirectory(tools/sample)
add_subdirectory(tools/table)
target_link_options(drelmiks-table PRIVATE
  -O2 -sMODULARIZE=1 -sEXPORT_NAME=createDrelmiksTable -sINVOKE_RUN=0 -sEXIT_RUNTIME=1
  -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web -sEXPORTED_RUNTIME_METHODS=FS,callMain)

# The overview of the whole record, a module of its own too, loaded by the page (overview.js)
# after the first picture: the page hands it the data files' bytes and asks for the picture and
# the table.
add_subdirectory(tools/overview)
target_link_options(drelmiks-overview PRIVATE
  -O2 -sMODULARIZE=1 -sEXPORT_NAME=createDrelmiksOverview -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
  -sFILESYSTEM=0 -sMALLOC=emmalloc -sDYNAMIC_EXECUTION=0
  -sEXPORTED_FUNCTIONS=_overview_read,_overview_picture,_overview_years,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString)

# The icons browsers ask for, drawn from the sample data's first plate as the desktop icon is.
set(icons)
foreach(size 192 512)
  set(icon ${CMAKE_BINARY_DIR}/icon-${size}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${DRELMIKS_ICON_TOOL} ${sample} ${icon} ${size}
    DEPENDS ${DRELMIKS_ICON_TOOL} ${sample}/DRELMIKS.WN1 ${sample}/DRELMIKS.WN2
    COMMENT "Drawing the page's ${size} pixel icon")
  list(APPEND icons ${icon})
endforeach()

# The service worker keeps every file of the page; its build id is a hash of them all, so a
# new build is a new worker that fetches the new files.
set(built_files drelmiks.js drelmiks.wasm sample.tar.gz drelmiks-table.js drelmiks-table.wasm
  drelmiks-overview.js drelmiks-overview.wasm icon-192.png icon-512.png)
set(kept index.html ${page_files} ${built_files})
string(REPLACE ";" "," kept_names "${kept}")
list(TRANSFORM page_files PREPEND ${CMAKE_CURRENT_LIST_DIR}/ OUTPUT_VARIABLE page_sources)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/sw.js
  COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${CMAKE_CURRENT_LIST_DIR}/sw.js -DOUT=${CMAKE_BINARY_DIR}/sw.js
    -DDIR=${CMAKE_BINARY_DIR} -DFILES=${kept_names} -P ${CMAKE_CURRENT_LIST_DIR}/service_worker.cmake
  DEPENDS ${page_sources} ${CMAKE_BINARY_DIR}/index.html ${icons} ${CMAKE_BINARY_DIR}/sample.tar.gz ${CMAKE_CURRENT_LIST_DIR}/sw.js
    ${CMAKE_CURRENT_LIST_DIR}/service_worker.cmake drelmiks drelmiks-table drelmiks-overview
  COMMENT "Writing the service worker with the build's id" VERBATIM)
add_custom_target(offline-page ALL DEPENDS ${CMAKE_BINARY_DIR}/sw.js ${icons})

if(DRELMIKS_WASM_TESTS)
  enable_testing()
  add_subdirectory(tests/wasm)
endif()
