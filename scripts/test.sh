#!/usr/bin/env bash
# Builds everything and runs every test: the native suite, then the exported tables read by
# the Frictionless JS library, pandas and LibreOffice Calc, the browser build in headless
# Chromium and the Windows build under Wine. Each script installs what it needs; here it is
# installed in two goes, which on a new machine is faster than five installs: the native
# packages first, then the others while the native build compiles and its tests run (unpacking
# packages keeps about one core busy). The rest runs one part after the other: on two cores, the browser build,
# the Windows build and the tables' checks side by side took longer than in turn.
# The one native build, build/, also serves the browser and Windows builds.
set -euo pipefail
cd "$(dirname "$0")/.."

side_logs=$(mktemp -d /tmp/drelmiks-test.XXXXXX)
declare -A side_job=()
# What runs beside is waited for before leaving, also on a failure: an apt-get cut short leaves
# a broken installation behind.
trap 'wait; rm -rf "$side_logs"' EXIT

# Runs a command beside the script's own, its output kept in the log NAME.
beside() {
  local name=$1
  shift
  "$@" >"$side_logs/$name" 2>&1 &
  side_job[$name]=$!
}

# Waits for the command NAME started beside, prints its output and fails when it failed.
joined() {
  local name=$1 status=0
  wait "${side_job[$name]}" || status=$?
  cat "$side_logs/$name"
  [ "$status" -eq 0 ] || { echo "test.sh: $name failed ($status)" >&2; exit "$status"; }
}

bash scripts/deps.sh --for native
beside installs bash scripts/deps.sh --for tables page web windows
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j2
joined installs
bash scripts/test-tables.sh
bash scripts/test-web.sh
bash scripts/test-windows.sh
