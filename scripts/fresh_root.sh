# A fresh Debian 12 root for the checks that must see what a new machine sees: sourced by
# check_minimal_build.sh, check_fresh_install.sh and check_package.sh, and by .ci/run.
#
# `make_base_root FOLDER` creates a pristine root with mmdebstrap in FOLDER/base, once: CI makes
# one per run and names it to the checks in DRELMIKS_BASE_ROOT.
# `make_fresh_root NAME [FOLDER]` gives a check its own root in $root: an overlay (its own upper
# folder) over DRELMIKS_BASE_ROOT when that is set, which the check changes without touching the
# base, so each check starts from the same pristine root; else a base of its own made with
# mmdebstrap in FOLDER (default /tmp). It binds /proc, /sys, /dev and /dev/pts into the root and
# removes it all when the script exits, on failure too (KEEP_ROOT=1 keeps it; a kept overlay
# stays mounted). DEBIAN_MIRROR names another mirror. Needs root for mmdebstrap, chroot and the
# mounts.

fresh_mounts=(proc sys dev dev/pts)
phase_start=$SECONDS

phase() {
  echo "== $1 (after $((SECONDS - phase_start)) s)"
}

need_root_user() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "$1: run as root (mmdebstrap, chroot and the mounts need it)" >&2
    exit 1
  fi
}

make_base_root() {
  need_root_user "$(basename "$0")"
  if ! command -v mmdebstrap >/dev/null; then
    echo "Installing mmdebstrap"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends mmdebstrap >/dev/null
  fi
  phase "Creating a Debian 12 root in $1/base"
  # dpkg in the root does without fsync: a root that lives for one check has no crash to
  # survive, and the packages unpack faster.
  mmdebstrap --quiet --variant=apt --dpkgopt=force-unsafe-io bookworm "$1/base" ${DEBIAN_MIRROR:+"$DEBIAN_MIRROR"}
}

# Unmounts what is mounted at or below $1, innermost first, and removes the folder; refuses to
# remove a folder with anything still mounted below it, since that would reach the host.
remove_root_folder() {
  local folder=$1 mounts m p
  # Programs the checks left running in a root (a Wine server, a virtual X server) would keep
  # its mounts busy: they end first.
  local left=()
  for p in /proc/[0-9]*; do
    case "$(readlink "$p/root" 2>/dev/null)" in
      "$folder"/*) left+=("${p#/proc/}") ;;
    esac
  done
  if [ ${#left[@]} -gt 0 ]; then
    kill -KILL "${left[@]}" 2>/dev/null || true
    for _ in $(seq 50); do
      for p in "${!left[@]}"; do [ -e "/proc/${left[p]}" ] || unset "left[p]"; done
      [ ${#left[@]} -eq 0 ] && break
      sleep 0.1
    done
  fi
  mapfile -t mounts < <(awk -v top="$folder" '$2 == top || index($2, top "/") == 1 { print $2 }' /proc/self/mounts | sort -r)
  for m in "${mounts[@]}"; do umount "$m" || umount -l "$m" || true; done
  if awk -v top="$folder" '$2 == top || index($2, top "/") == 1 { found = 1 } END { exit !found }' /proc/self/mounts; then
    echo "Still mounted below $folder; not removed:" >&2
    grep " $folder" /proc/self/mounts >&2
    return 1
  fi
  rm -rf --one-file-system "$folder"
}

fresh_root_cleanup() {
  local status=$?
  if [ "${KEEP_ROOT:-0}" = 1 ]; then
    echo "Root kept in $root"
  elif remove_root_folder "$root_folder"; then
    echo "== Root removed (after $((SECONDS - phase_start)) s)"
  else
    status=1
  fi
  exit "$status"
}

make_fresh_root() {
  need_root_user "$1"
  root_folder=$(mktemp -d "${2:-${FRESH_FOLDER:-/tmp}}/drelmiks-$1.XXXXXX")
  trap fresh_root_cleanup EXIT
  trap 'exit 130' INT TERM HUP
  if [ -n "${DRELMIKS_BASE_ROOT:-}" ]; then
    if [ ! -x "$DRELMIKS_BASE_ROOT/usr/bin/apt-get" ]; then
      echo "DRELMIKS_BASE_ROOT=$DRELMIKS_BASE_ROOT holds no Debian root" >&2
      exit 1
    fi
    phase "An overlay over the Debian 12 root $DRELMIKS_BASE_ROOT in $root_folder"
    root=$root_folder/root
    mkdir "$root_folder/upper" "$root_folder/work" "$root"
    mount -t overlay overlay -o "lowerdir=$DRELMIKS_BASE_ROOT,upperdir=$root_folder/upper,workdir=$root_folder/work" "$root"
  else
    make_base_root "$root_folder"
    root=$root_folder/base
  fi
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
