#!/usr/bin/env bash
# Builds the Debian package drelmiks_<version>_<arch>.deb from the install rules: a release
# build with Debian's hardening flags, installed under /usr into a staging folder, stripped and
# documented as Debian wants it; the dependencies come from the shared libraries the programs use
# (dpkg-shlibdeps). Then lintian must report no errors and the desktop entry must pass
# desktop-file-validate. Installs what it needs when run as root. The build is the native one,
# build/, when it was configured with the same flags (scripts/build.sh), else build-package/.
# Usage: scripts/package.sh [output folder, default build-package]
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
out=$(realpath -m "${1:-build-package}")

bash scripts/deps.sh --for package

# The version is the project's; the package's changelog must name the same one.
version=$(sed -n 's/^project(drelmiks VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
changelog_version=$(sed -n '1s/^drelmiks (\([^)]*\)).*/\1/p' packaging/changelog)
if [ -z "$version" ] || [ "$version" != "$changelog_version" ]; then
  echo "The project's version ($version) and packaging/changelog's ($changelog_version) differ" >&2
  exit 1
fi
maintainer=$(sed -n 's/^ -- \(.*>\)  .*/\1/p' packaging/changelog | head -1)
arch=$(dpkg --print-architecture)
deb=$out/drelmiks_${version}_${arch}.deb

# The native build (build/) serves when it was configured as the package's would be: its
# programs are then the package's, and only what changed since is built again.
source scripts/build_flags.sh
configured_as_package() {
  local cache=$1/CMakeCache.txt
  [ -f "$cache" ] &&
    grep -qxF "CMAKE_BUILD_TYPE:STRING=RelWithDebInfo" "$cache" &&
    grep -qxF "CMAKE_CXX_FLAGS:STRING=$CXXFLAGS" "$cache" &&
    grep -qxF "CMAKE_EXE_LINKER_FLAGS:STRING=$LDFLAGS" "$cache" &&
    grep -qxF "CMAKE_CXX_COMPILER:FILEPATH=$(command -v c++)" "$cache" &&
    ! grep -qxF "DRELMIKS_TOOLS:BOOL=OFF" "$cache"
}
work=$source_dir/build-package
if configured_as_package "$source_dir/build"; then
  build=$source_dir/build
  echo "== Building drelmiks $version with Debian's build flags: the native build, $build"
else
  build=$work
  echo "== Building drelmiks $version with Debian's build flags in $build"
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_INSTALL_PREFIX=/usr -DDRELMIKS_TOOLS=ON -DDRELMIKS_TESTS=OFF -DDRELMIKS_BENCH=OFF >/dev/null
fi
cmake --build "$build"

echo "== Installing into a staging folder"
stage=$work/stage
rm -rf "$stage"
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
# What dh_strip, dh_compress and dh_installdocs would do.
for program in "$stage"/usr/bin/*; do
  strip --remove-section=.comment --remove-section=.note --strip-unneeded "$program"
done
gzip -9n "$stage"/usr/share/man/man1/*.1
docs=$stage/usr/share/doc/drelmiks
install -d -m 755 "$docs"
install -m 644 packaging/copyright "$docs/copyright"
gzip -9nc packaging/changelog > "$docs/changelog.gz"
chmod 644 "$docs/changelog.gz"

echo "== Control files"
shlib_dir=$work/shlibdeps
rm -rf "$shlib_dir"
mkdir -p "$shlib_dir/debian"
printf 'Source: drelmiks\n\nPackage: drelmiks\nArchitecture: any\n' > "$shlib_dir/debian/control"
depends=$(cd "$shlib_dir" && dpkg-shlibdeps -O -e"$stage"/usr/bin/drelmiks -e"$stage"/usr/bin/drelmiks-plate \
  -e"$stage"/usr/bin/drelmiks-check -e"$stage"/usr/bin/drelmiks-table 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
if [ -z "$depends" ]; then
  echo "dpkg-shlibdeps found no dependencies" >&2
  exit 1
fi
install -d -m 755 "$stage/DEBIAN"
cat > "$stage/DEBIAN/control" <<CONTROL
Package: drelmiks
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $(du -sk --exclude=DEBIAN "$stage" | cut -f1)
Depends: $depends
Section: science
Priority: optional
Description: viewer for the Morvenbek lysimeter observations of 1963-1971
 A keyboard-driven viewer in one 640 x 480 window with a 16-colour palette:
 a language and introduction screen (Dutch, English, German), then plates of
 93 days of precipitation, drain outflow and free water of one lysimeter,
 with the soil-moisture profiles of its observation tubes. The window can be
 enlarged by a whole factor or fill the screen.
 .
 The package also holds drelmiks-plate, which draws the plates as PNG
 pictures (and their days as CSV), drelmiks-check, which finds damaged places
 in the data files, drelmiks-table, which writes the data files as CSV tables
 with a Frictionless data package for spreadsheets and data tools and imports
 the tables back byte for byte, and a synthetic sample data set that the menu
 entry opens.
CONTROL
(cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum) > "$stage/DEBIAN/md5sums"
chmod 644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"

mkdir -p "$out"
rm -f "$out"/drelmiks_*_"$arch".deb
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
echo "== Built $deb ($(du -k "$deb" | cut -f1) kB), Depends: $depends"

echo "== desktop-file-validate"
desktop-file-validate "$stage/usr/share/applications/drelmiks.desktop"
echo "desktop entry valid"

echo "== lintian (fails on errors)"
lintian_log=$work/lintian.txt
status=0
lintian --fail-on error --display-level '>=pedantic' "$deb" > "$lintian_log" 2>&1 || status=$?
cat "$lintian_log"
for level in E W I P; do
  echo "lintian $level: $(grep -c "^$level: " "$lintian_log" || true)"
done
if [ "$status" -ne 0 ]; then
  echo "lintian reported errors (status $status)" >&2
  exit 1
fi
echo "== Done: $deb"
