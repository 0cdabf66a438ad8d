#!/usr/bin/env bash
# Remakes the bundled sample images with our own writer. The QR sample is then photographed
# the cheap way (ImageMagick: scaled, turned, blurred, noisy, lossy) so that reading it shows
# more than a clean round trip.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
kodrin=${KODRIN:-$here/../build/release/apps/kodrin}
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
"$kodrin" write -f QR_CODE "https://example.org/kodrin - hello from Kodrin" -o "$tmp/qr.png"
convert "$tmp/qr.png" -resize 250% -background white -rotate 9 -attenuate 0.4 +noise Gaussian \
  -blur 0x1.2 -colorspace Gray -quality 80 "$here/qr-hello.jpg"
"$kodrin" write -f CODE_128 "Hello from Kodrin" -o "$here/code128-hello.png"
