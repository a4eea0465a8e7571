#!/usr/bin/env bash
# Proves the README's set-up on a new machine: makes a fresh Debian 12 root (scripts/fresh_root.sh),
# clones the project into it (what is committed, as a user would get it) and runs the README's
# test command there, which installs what it needs itself. A missing install step fails here
# before it fails a user. Each further argument is a command run after it in the same clone, with
# all that the test command installed and built (CI runs the sanitizer suite, the fuzzing and the
# package build there); what the commands leave in the root's /out is copied to the folder
# FRESH_OUT names, when it is set. The root is removed afterwards (KEEP_ROOT=1 keeps it);
# DRELMIKS_BASE_ROOT names a base root to lay it over, DEBIAN_MIRROR another mirror. Needs root
# for mmdebstrap, chroot and the mounts.
# Usage: scripts/check_fresh_install.sh [command ...]
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD

source scripts/fresh_root.sh
make_fresh_root fresh

phase "Cloning the project into the root"
git clone -q "$source_dir" "$root/src"
mkdir "$root/out"

phase "Running the README's test command: bash scripts/test.sh"
in_root 'cd /src && bash scripts/test.sh'
phase "The test command passes on a fresh Debian 12"

for command in "$@"; do
  phase "Running in the same clone: $command"
  # On a line of its own: a command that starts a job of its own with & runs it in /src too.
  in_root "cd /src
$command"
done

if [ -n "${FRESH_OUT:-}" ]; then
  mkdir -p "$FRESH_OUT"
  cp -r "$root/out/." "$FRESH_OUT/"
fi
phase "Done"
