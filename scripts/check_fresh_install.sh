#!/usr/bin/env bash
# Proves the README's set-up on a new machine: makes a fresh Debian 12 root with mmdebstrap,
# clones the project into it (what is committed, as a user would get it) and runs the README's
# test command there, which installs what it needs itself. A missing install step fails here
# before it fails a user. The root is removed afterwards (KEEP_ROOT=1 keeps it); DEBIAN_MIRROR
# names another mirror. Needs root for mmdebstrap, chroot and the mounts.
# Usage: scripts/check_fresh_install.sh [folder for the root, default /tmp]
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD

source scripts/fresh_root.sh
make_fresh_root fresh "${1:-}"

phase "Cloning the project into the root"
git clone -q "$source_dir" "$root/src"

phase "Running the README's test command: bash scripts/test.sh"
in_root 'cd /src && bash scripts/test.sh'

phase "Done: the test command passes on a fresh Debian 12"
