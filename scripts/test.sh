#!/usr/bin/env bash
# Builds everything and runs every test: the native suite, then the exported tables read by
# the Frictionless JS library, pandas and LibreOffice Calc, the browser build in headless
# Chromium, the Windows build under Wine, and last the suite again under clang's sanitizers.
# Each script installs what it needs; here it is installed in two goes, which on a new machine is
# faster than five installs: the native packages first, then the others while the native build
# compiles and its tests run (unpacking packages keeps about one core busy). The tables, the page
# and Windows then run one after the other (on two cores, side by side took longer than in
# turn), while the sanitizer tree compiles beside them at the idle priority: Calc, the browser
# and Wine leave the cores idle for much of their time, and the compiler takes only that.
# The one native build, build/, also serves the browser and Windows builds.
set -euo pipefail
cd "$(dirname "$0")/.."

side_logs=$(mktemp -d /tmp/drelmiks-test.XXXXXX)
declare -A side_job=()
# What runs beside is waited for before leaving, also on a failure: an apt-get cut short leaves
# a broken installation behind. A compiler may be stopped.
stop_compiling() {
  if [ -n "${side_job[sanitizer-tree]:-}" ]; then kill -- "-${side_job[sanitizer-tree]}" 2>/dev/null || true; fi
}
trap 'stop_compiling; wait; rm -rf "$side_logs"' EXIT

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
beside installs bash scripts/deps.sh --for clang tables page web windows
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j2
joined installs
# In a process group of its own, so that a failure stops its compilers too.
beside sanitizer-tree setsid chrt --idle 0 bash scripts/sanitize.sh --build-only
bash scripts/test-tables.sh
bash scripts/test-web.sh
bash scripts/test-windows.sh
joined sanitizer-tree
bash scripts/sanitize.sh
