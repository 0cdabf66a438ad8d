#!/usr/bin/env bash
# Remakes the Code 128 fixtures in tests/data/code128/: symbols written by zint (an independent
# writer), degraded with ImageMagick the way real captures are (module size, rotation, blur,
# noise, low contrast, inversion, a small symbol inside a large noisy picture).
#
# Usage: tests/data/make_code128_images.sh   (needs zint and ImageMagick's convert)
# The images are committed, so the tests do not depend on the peers' exact versions; the expected
# texts live in tests/oned/Code128ImageTest.cpp.
set -euo pipefail

out="$(cd "$(dirname "$0")" && pwd)/code128"
mkdir -p "$out"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# zint's PNG scale 0.5 is one pixel per module; 10 modules of white on each side.
symbol() {  # symbol NAME PIXELS_PER_MODULE ZINT_ARGS...
  local name=$1 ppm=$2
  shift 2
  zint --filetype=png --whitesp=10 --vwhitesp=6 --scale="$(echo "$ppm / 2" | bc -l)" -o "$tmp/$name.png" "$@"
}

# Grey, 8 bits, no timestamps, so a rerun gives the same bytes.
save() {  # save SOURCE NAME [CONVERT_OPTIONS...]
  local src=$1 name=$2
  shift 2
  convert "$src" -background white "$@" -colorspace Gray -depth 8 -strip \
    -define png:exclude-chunks=date,time "$out/$name.png"
}

# The three code sets, FNC4 (Latin-1), GS1-128, and a module size sweep.
symbol setb 1 -b 20 -d 'Hello, World!'
symbol setb2 2 -b 20 -d 'Hello, World!'
symbol setb3 3 -b 20 -d 'Hello, World!'
symbol setb4 4 -b 20 -d 'Hello, World!'
symbol seta 2 -b 20 --esc -d 'CODE A\tTAB\r'
symbol setc 2 -b 20 -d '0123456789012345'
symbol setc1 1 -b 20 -d '0123456789012345'
symbol mixed 1 -b 20 -d 'ABC123456789xyz'
symbol latin1 2 -b 20 -d 'Grüße à Zürich'
symbol gs1 2 -b 16 --gs1 -d '[01]12345678901231[10]ABC123[21]XYZ'
symbol short 2 -b 20 -d 'AB12'
symbol url 2 -b 20 -d 'http://example.com/kodrin'

for n in setb setb2 setb3 setb4 seta setc setc1 mixed latin1 gs1 url; do save "$tmp/$n.png" "$n"; done

# Small rotations keep the symbol readable on single rows; quarter turns need try-harder
# (90, 270) or the reversed row scan (180).
save "$tmp/setb3.png" rot3 -rotate 3
save "$tmp/setb3.png" rot-5 -rotate -5
save "$tmp/setb2.png" rot90 -rotate 90
save "$tmp/setb2.png" rot180 -rotate 180
save "$tmp/setb2.png" rot270 -rotate 270
save "$tmp/mixed.png" mixedrot90 -rotate 90
save "$tmp/setb3.png" blur -blur 0x1.3
save "$tmp/setc.png" blur2 -blur 0x0.9
save "$tmp/setb3.png" noise +level 12%,88% -seed 11 -attenuate 1.0 +noise Gaussian
save "$tmp/latin1.png" noise2 +level 12%,88% -seed 12 -attenuate 0.8 +noise Gaussian
save "$tmp/setb3.png" lowcontrast +level 40%,62%
save "$tmp/setb2.png" inverted -negate
save "$tmp/gs1.png" inverted-gs1 -negate -blur 0x0.6

# Colour and transparency, as the tool's users hand them over: navy bars on khaki (RGB), and
# black bars on a transparent background (grey + alpha).
convert "$tmp/setb2.png" +level-colors navy,khaki -strip -define png:exclude-chunks=date,time \
  -define png:color-type=2 "$out/colour.png"
convert "$tmp/setb2.png" -colorspace Gray -alpha copy -channel A -negate +channel -fill black -colorize 100 \
  -strip -define png:exclude-chunks=date,time -define png:color-type=4 "$out/alpha.png"

# A short symbol away from the centre of a large, noisy, unevenly lit picture, stored as a JPEG
# the way a camera would.
convert -size 1000x750 gradient:gray90-gray60 -seed 13 -attenuate 0.4 +noise Gaussian "$tmp/bg.png"
convert "$tmp/bg.png" "$tmp/short.png" -geometry +610+520 -composite -colorspace Gray -strip -quality 70 \
  "$out/scene.jpg"

echo "wrote $(ls "$out" | wc -l) images to $out"
