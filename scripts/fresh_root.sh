# A fresh Debian 12 root for the checks that must see what a new machine sees: sourced by
# check_minimal_build.sh and check_fresh_install.sh. `make_fresh_root NAME [FOLDER]` creates
# the root with mmdebstrap in FOLDER (default /tmp), binds /proc, /sys, /dev and /dev/pts into
# it and removes it all when the script exits, on failure too (KEEP_ROOT=1 keeps the root;
# DEBIAN_MIRROR names another mirror). Needs root for mmdebstrap, chroot and the mounts.

fresh_mounts=(proc sys dev dev/pts)
phase_start=$SECONDS

phase() {
  echo "== $1 (after $((SECONDS - phase_start)) s)"
}

fresh_root_cleanup() {
  local status=$?
  local i
  for ((i = ${#fresh_mounts[@]} - 1; i >= 0; i--)); do
    if mountpoint -q "$root/${fresh_mounts[i]}"; then umount "$root/${fresh_mounts[i]}" || true; fi
  done
  # A root with something still mounted in it is left alone: deleting it would reach the host.
  if grep -q " $root/" /proc/self/mounts; then
    echo "Still mounted below $root; not removed:" >&2
    grep " $root/" /proc/self/mounts >&2
    status=1
  elif [ "${KEEP_ROOT:-0}" = 1 ]; then
    echo "Root kept in $root"
  else
    rm -rf --one-file-system "$root"
    echo "== Root removed (after $((SECONDS - phase_start)) s)"
  fi
  exit "$status"
}

make_fresh_root() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "$1: run as root (mmdebstrap, chroot and bind mounts need it)" >&2
    exit 1
  fi
  if ! command -v mmdebstrap >/dev/null; then
    echo "Installing mmdebstrap"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends mmdebstrap >/dev/null
  fi
  root=$(mktemp -d "${2:-/tmp}/drelmiks-$1.XXXXXX")
  trap fresh_root_cleanup EXIT
  trap 'exit 130' INT TERM HUP
  phase "Creating a Debian 12 root in $root"
  mmdebstrap --quiet --variant=apt bookworm "$root" ${DEBIAN_MIRROR:+"$DEBIAN_MIRROR"}
  local m
  for m in "${fresh_mounts[@]}"; do mount --bind "/$m" "$root/$m"; done
  cp -L --remove-destination /etc/resolv.conf "$root/etc/resolv.conf"
  # The root trusts what the host trusts: where the host reaches the npm registry through a
  # proxy with its own certificate, npm in the root must accept it too.
  if [ -f /etc/ssl/certs/ca-certificates.crt ]; then
    cp /etc/ssl/certs/ca-certificates.crt "$root/etc/host-ca-certificates.crt"
  fi
}

in_root() {  # a clean environment, so nothing of the caller's (CXX, PKG_CONFIG_PATH) leaks in
  chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive NODE_EXTRA_CA_CERTS=/etc/host-ca-certificates.crt \
    /bin/bash -euo pipefail -c "$1"
}
