#!/usr/bin/env bash
# Installs the Debian packages that building, testing and benchmarking Kodrin need, when missing.
# As root it runs apt-get; otherwise it prints the command to run.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ clang pkg-config libclang-rt-14-dev
  # library core
  libpcre2-dev
  # command-line tool; image files are decoded by libraries made (and fuzzed) for them
  libstb-dev libcli11-dev nlohmann-json3-dev
  libjpeg62-turbo-dev libspng-dev libgif-dev libtiff-dev libwebp-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # independent peers the tests cross-check against
  zbar-tools libzbar-dev zint qrencode libqrencode-dev python3-segno
  # ImageMagick draws the SVGs the tool writes, so zbar can scan them
  imagemagick
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

cmd=(apt-get install -y --no-install-recommends "${missing[@]}")
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Run as root: apt-get update && ${cmd[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
"${cmd[@]}"
