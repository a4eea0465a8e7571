# Fails when a source file includes a project header by a path that climbs out of its folder:
# each library's folder is its include root, so a header of another library is reachable only
# through that library's include folder, which the build gives only to the libraries above it.
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/platform/*.h ${SOURCE_DIR}/platform/*.cpp ${SOURCE_DIR}/records/*.h ${SOURCE_DIR}/records/*.cpp
  ${SOURCE_DIR}/Units/*.h ${SOURCE_DIR}/Units/*.cpp
  ${SOURCE_DIR}/viewer/*.h ${SOURCE_DIR}/viewer/*.cpp ${SOURCE_DIR}/tools/*.h ${SOURCE_DIR}/tools/*.cpp
  ${SOURCE_DIR}/tests/*.h ${SOURCE_DIR}/tests/*.cpp ${SOURCE_DIR}/bench/*.cpp ${SOURCE_DIR}/fuzz/*.cpp)
set(offenders "")
foreach(source ${sources})
  file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*/")
  foreach(line ${lines})
    string(APPEND offenders "\n  ${source}: ${line}")
  endforeach()
endforeach()
if(offenders)
  message(FATAL_ERROR "project headers are included by bare name, never by a path:${offenders}")
endif()
list(LENGTH sources count)
message(STATUS "${count} source files include project headers by bare name")
