#!/usr/bin/env bash
# Proves the README's set-up on a new machine: makes a fresh Debian 12 root (scripts/fresh_root.sh),
# clones the project into it (what is committed, as a user would get it) and runs the README's
# test command there, which installs what it needs itself. A missing install step fails here
# before it fails a user.
# Further commands run in the same clone, with all that the test command installed and built:
# each `--beside COMMAND` at the same time as the test command (its output follows the test
# command's, and it runs at a lower priority; the scripts install what they need one at a time,
# so it may wait for the test command's install or the other way round), and each other COMMAND
# after them all, in turn.
# CI runs the sanitizer suite and the fuzzing beside, and builds the package after. What the
# commands leave in the root's /out is copied to the folder FRESH_OUT names, when it is set. The
# root is removed afterwards (KEEP_ROOT=1 keeps it); DRELMIKS_BASE_ROOT names a base root to lay
# it over, DEBIAN_MIRROR another mirror. Needs root for mmdebstrap, chroot and the mounts.
# Usage: scripts/check_fresh_install.sh [--beside COMMAND]... [COMMAND ...]
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD

beside=()
while [ "${1:-}" = --beside ]; do
  beside+=("$2")
  shift 2
done

source scripts/fresh_root.sh
make_fresh_root fresh

phase "Cloning the project into the root"
git clone -q "$source_dir" "$root/src"
mkdir "$root/out"

# The commands beside start first: the first install is the smaller one, and their builds then
# run while the test command's larger install goes on.
beside_runs=()
for i in "${!beside[@]}"; do
  phase "Starting beside the test command: ${beside[i]}"
  # Each line of its output gets the time it came at, since it is shown later. It runs at a
  # lower priority: the test command takes longer, and should not wait for it.
  (
    set +e
    renice -n 10 -p "$BASHPID" >/dev/null
    in_root "cd /src && ${beside[i]}" 2>&1 |
      while IFS= read -r line; do printf '[%4d s] %s\n' "$((SECONDS - phase_start))" "$line"; done
    exit "${PIPESTATUS[0]}"
  ) >"$root_folder/beside-$i.log" &
  beside_runs+=($!)
  sleep 1
done

phase "Running the README's test command: bash scripts/test.sh"
in_root 'cd /src && bash scripts/test.sh'
phase "The test command passes on a fresh Debian 12"

failed=0
for i in "${!beside[@]}"; do
  status=0
  wait "${beside_runs[i]}" || status=$?
  phase "Ran beside the test command ($status): ${beside[i]}"
  cat "$root_folder/beside-$i.log"
  [ "$status" -eq 0 ] || failed=1
done
[ "$failed" -eq 0 ] || { echo "A command beside the test command failed" >&2; exit 1; }

for command in "$@"; do
  phase "Running in the same clone: $command"
  in_root "cd /src && $command"
done

if [ -n "${FRESH_OUT:-}" ]; then
  mkdir -p "$FRESH_OUT"
  cp -r "$root/out/." "$FRESH_OUT/"
fi
phase "Done"
