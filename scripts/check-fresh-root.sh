#!/usr/bin/env bash
# Proves the README's two commands on a machine that holds only what scripts/install-deps.sh
# installs: builds a minimal Debian 12 (bookworm) root with mmdebstrap from the Debian archive,
# copies the committed tree into it, and runs both commands there in a chroot, as a new user
# would on a fresh machine.
#
#   sudo scripts/check-fresh-root.sh [ROOT_DIR]
#
# ROOT_DIR (default /var/tmp/kodrin-fresh-root) is made anew each run; KEEP_ROOT=1 keeps it
# afterwards for a look around. Needs root, mmdebstrap and the network to the Debian archive.
# MIRROR and SECURITY_MIRROR override the archive URLs; CMAKE_BUILD_PARALLEL_LEVEL limits the
# build's jobs on a shared machine.
set -euo pipefail

root=${1:-/var/tmp/kodrin-fresh-root}
mirror=${MIRROR:-http://deb.debian.org/debian}
security=${SECURITY_MIRROR:-http://deb.debian.org/debian-security}
repo=$(cd "$(dirname "$0")/.." && pwd)

if [ "$(id -u)" -ne 0 ]; then
  echo "check-fresh-root: needs root (mmdebstrap and chroot)" >&2
  exit 2
fi
command -v mmdebstrap >/dev/null || { echo "check-fresh-root: apt-get install mmdebstrap" >&2; exit 2; }

mounted=()
cleanup() {
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
  if [ "${KEEP_ROOT:-0}" != 1 ]; then rm -rf --one-file-system "$root"; fi
}
trap cleanup EXIT

rm -rf --one-file-system "$root"
# minbase: only the Essential packages and apt, i.e. less than any Debian installation has.
mmdebstrap --variant=minbase --include=ca-certificates bookworm "$root" \
  "deb $mirror bookworm main" "deb $mirror bookworm-updates main" "deb $security bookworm-security main"

# The committed tree, as a clone would have it (no build directory, no local files).
mkdir -p "$root/root/kodrin"
git -C "$repo" archive HEAD | tar -x -C "$root/root/kodrin"

for fs in proc sys dev dev/pts; do
  mount --bind "/$fs" "$root/$fs"
  mounted+=("$root/$fs")
done
cp /etc/resolv.conf "$root/etc/resolv.conf"

run() {
  echo "check-fresh-root: $1" >&2
  chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    LANG=C.UTF-8 ${CMAKE_BUILD_PARALLEL_LEVEL:+CMAKE_BUILD_PARALLEL_LEVEL=$CMAKE_BUILD_PARALLEL_LEVEL} \
    /bin/bash -c "cd /root/kodrin && $1"
}

# The README's commands, word for word.
run "./scripts/install-deps.sh && cmake --preset release && cmake --build --preset release && build/release/apps/kodrin read samples/qr-hello.jpg"
run "./scripts/install-deps.sh && cmake --preset release && cmake --build --preset release && ctest --preset release"
echo "check-fresh-root: both README commands passed on a fresh bookworm root" >&2
