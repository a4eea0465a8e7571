# Writes the service worker (cmake -P): TEMPLATE with @BUILD_ID@ replaced by a hash of the
# files FILES (names in DIR, separated by commas) and @FILES@ by their names as a script's list
# of strings.
string(REPLACE "," ";" FILES "${FILES}")
set(hashes "")
set(names "")
foreach(name ${FILES})
  file(SHA256 "${DIR}/${name}" hash)
  string(APPEND hashes "${name} ${hash}\n")
  string(APPEND names "  '${name}',\n")
endforeach()
string(SHA256 BUILD_ID "${hashes}")
string(SUBSTRING "${BUILD_ID}" 0 16 BUILD_ID)
set(FILES "${names}")
configure_file("${TEMPLATE}" "${OUT}" @ONLY)
