#!/usr/bin/env bash
# Installs the Debian packages that building, testing and benchmarking Kodrin need, when missing.
# As root it runs apt-get; otherwise it prints the command to run.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ clang clang-format pkg-config libclang-rt-14-dev
  # library core
  libpcre2-dev
  # command-line tool; image files are decoded by libraries made (and fuzzed) for them
  libstb-dev libcli11-dev nlohmann-json3-dev
  libjpeg62-turbo-dev libspng-dev libgif-dev libtiff-dev libwebp-dev
  # the Python package, built and tested with Debian's Python
  python3-dev python3-venv python3-pip python3-setuptools python3-wheel pybind11-dev python3-numpy python3-pil
  python3-pytest
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # independent peers the tests cross-check against
  zbar-tools libzbar-dev zint libzint-dev qrencode libqrencode-dev python3-segno python3-qrcode
  dmtx-utils libdmtx-dev
  # ImageMagick draws the SVGs the tool writes, so zbar can scan them. Its own SVG renderer needs
  # the standard PostScript fonts for the captions ("unable to read font helvetica" without them)
  imagemagick fonts-urw-base35
)
# bwip-js, the peer that writes the symbologies no Debian tool writes, comes from npm into the
# work tree (ignored by git), pinned so every machine draws the same symbols.
root="$(cd "$(dirname "$0")/.." && pwd)"
bwip_version=4.11.4
bwip_dir="$root/.deps/npm"

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# Node.js may come from Debian or from another source that bundles npm; only a missing command
# asks for Debian's package.
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)

install_bwip() {
  if [ "$(cat "$bwip_dir/node_modules/bwip-js/package.json" 2>/dev/null | grep -o '"version": *"[^"]*"' | grep -o '[0-9][0-9.]*')" != "$bwip_version" ]; then
    mkdir -p "$bwip_dir"
    npm install --silent --no-audit --no-fund --prefix "$bwip_dir" "bwip-js@$bwip_version" >/dev/null
  fi
}

if [ ${#missing[@]} -eq 0 ]; then
  install_bwip
  exit 0
fi

cmd=(apt-get install -y --no-install-recommends "${missing[@]}")
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Run as root: apt-get update && ${cmd[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
"${cmd[@]}"
install_bwip
