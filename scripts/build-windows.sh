#!/usr/bin/env bash
# Cross-builds the viewer and its tools for 64-bit Windows into build-win/: drelmiks.exe,
# drelmiks-plate.exe, drelmiks-check.exe and drelmiks-table.exe (stripped, static, each one file)
# and drelmiks-windows.zip with the four .exe, the sample data set and README-Windows.txt.
# The glyph table, the sample data set and the native tools (the tests compare with them) come
# from the native build in build/ (scripts/build.sh builds what is needed of it).
# Extra arguments go to the Windows configure step (scripts/test-windows.sh adds the tests).
# Wine is installed too: the Windows tests run under it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh platform_screen sample-data drelmiks-plate drelmiks-check drelmiks-table
bash scripts/deps.sh --for windows

native=build

cmake -S . -B build-win -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" \
  -DDRELMIKS_GLYPHS_CPP="$PWD/$native/platform/screen/glyphs.cpp" -DDRELMIKS_HOST_BUILD="$PWD/$native" "$@" >/dev/null
cmake --build build-win

package=build-win/package
rm -rf "$package" build-win/drelmiks-windows.zip
mkdir -p "$package"
programs=(drelmiks.exe drelmiks-plate.exe drelmiks-check.exe drelmiks-table.exe)
cp "${programs[@]/#/build-win/}" README-Windows.txt "$native/data/DRELMIKS.WN1" "$native/data/DRELMIKS.WN2" "$package/"
(cd "$package" && zip -q -X ../drelmiks-windows.zip "${programs[@]}" DRELMIKS.WN1 DRELMIKS.WN2 README-Windows.txt)
for program in "${programs[@]}"; do echo "build-win/$program: $(stat -c %s "build-win/$program") bytes"; done
echo "build-win/drelmiks-windows.zip: $(stat -c %s build-win/drelmiks-windows.zip) bytes"

# The installer, build-win/drelmiks.msi (packaging/windows/make-msi.sh, Debian's wixl and
# icoutils): the four .exe of build-win, the sample data set and README-Windows.txt, of the
# project's version.
bash scripts/build.sh drelmiks-icon
rm -f build-win/drelmiks.msi
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-win/CMakeCache.txt)
bash packaging/windows/make-msi.sh "$version" build-win "$native" build-win/drelmiks.msi
echo "build-win/drelmiks.msi: $(stat -c %s build-win/drelmiks.msi) bytes, version $version"
