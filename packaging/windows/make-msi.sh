#!/usr/bin/env bash
# Builds the Windows installer from drelmiks.wxs with wixl and msibuild (Debian's wixl, msitools):
#   packaging/windows/make-msi.sh VERSION EXE_DIR NATIVE_BUILD OUT.msi
# EXE_DIR holds drelmiks.exe and the three tools' .exe; NATIVE_BUILD is the native build with the
# sample data set (data/) and drelmiks-icon, which draws the Start menu icon. The installer's
# files are gathered in a folder of their own first, README-Windows.txt from the source tree.
# scripts/build-windows.sh calls this; the installer test calls it too, for an older version and
# a rebuild of the same version.
set -euo pipefail
if [ $# -ne 4 ]; then
  echo "usage: make-msi.sh VERSION EXE_DIR NATIVE_BUILD OUT.msi" >&2
  exit 2
fi
version=$1 exes=$2 native=$3
out=$(realpath "$4")
here=$(cd "$(dirname "$0")" && pwd)
files=$(mktemp -d)
trap 'rm -rf "$files"' EXIT

for program in drelmiks drelmiks-plate drelmiks-check drelmiks-table; do
  cp "$exes/$program.exe" "$files/"
done
cp "$native/data/DRELMIKS.WN1" "$native/data/DRELMIKS.WN2" "$here/../../README-Windows.txt" "$files/"

# The icon: the plate icon at 256 pixels, kept as PNG inside the .ico. Smaller cuts of the plate
# hold nothing but background, so Windows scales this one down for the small sizes.
"$native/drelmiks-icon" "$native/data" "$files/drelmiks-256.png" 256
icotool -c -o "$files/drelmiks.ico" --raw="$files/drelmiks-256.png"

# wixl takes the files' names relative to the folder it runs in.
(cd "$files" && wixl -a x64 -D Version="$version" -D Files=. -o "$out" "$here/drelmiks.wxs")

# wixl leaves out IncludeMaximum; without it a rebuild of the installed version would be
# installed beside it instead of replacing it. 0x100 | 0x200: both bounds inclusive.
# msiinfo ends its lines with CR LF.
upgrade_code=$(msiinfo export "$out" Property | tr -d '\r' | awk -F '\t' '$1 == "UpgradeCode" { print $2 }')
msibuild "$out" \
  -q "DELETE FROM \`Upgrade\` WHERE \`ActionProperty\` = 'OLDER_VERSION_FOUND'" \
  -q "INSERT INTO \`Upgrade\` (\`UpgradeCode\`, \`VersionMin\`, \`VersionMax\`, \`Attributes\`, \`ActionProperty\`)
      VALUES ('$upgrade_code', '0.0.0', '$version', 768, 'OLDER_VERSION_FOUND')"
rows=$(msiinfo export "$out" Upgrade | tr -d '\r')
if ! grep -qxF "$upgrade_code"$'\t0.0.0\t'"$version"$'\t\t768\t\tOLDER_VERSION_FOUND' <<<"$rows"; then
  echo "make-msi.sh: the upgrade bounds of $out are not as meant" >&2
  exit 1
fi
