#!/usr/bin/env bash
# Installs the Debian packages that building, testing and benchmarking Kodrin need, when missing.
# As root it runs apt-get; otherwise it prints the command to run.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ clang pkg-config libclang-rt-14-dev
  # library core
  libpcre2-dev
  # command-line tool
  libstb-dev libcli11-dev nlohmann-json3-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # independent peers the tests cross-check against
  zbar-tools libzbar-dev zint libzint-dev qrencode libqrencode-dev python3-segno python3-qrcode
  dmtx-utils libdmtx-dev
  # ImageMagick draws the SVGs the tool writes, so zbar can scan them; the captions in them need
  # a font it can find through fontconfig (a bare system has none)
  imagemagick fontconfig fonts-dejavu-core
)
# Node.js and npm run a peer encoder from the npm registry. A machine that already has node and
# npm from elsewhere keeps them: Debian's npm would conflict with another node package.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  packages+=(nodejs npm)
fi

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
