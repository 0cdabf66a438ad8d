// Further image degradations for reader tests, beside those of ImageDegradation.h (warp,
// rotation, box blur, noise, contrast): a keystone view, Gaussian blur, inversion, upscaling,
// JPEG compression and pasting into a busy scene. All on 8-bit grey images and all seeded, so a
// test sees the same pixels on every run and needs no image tool.
#pragma once

#include <array>
#include <cstdint>

#include "support/ImageDegradation.h"
#include "support/ImageFile.h"
#include "support/PeerTools.h"

namespace Kodrin::Testing {

// A keystone view: the top edge shrunk by `strength` (0 = none, 0.3 = strong) of its length and
// the right edge by half as much, on a canvas with `margin` pixels around.
GreyImage tilt(const GreyImage& image, double strength, int margin = 8);

// Separable Gaussian with standard deviation sigma (kernel radius 3 sigma), edges clamped.
GreyImage gaussianBlur(const GreyImage& image, double sigma);
GreyImage invert(const GreyImage& image);
// Each pixel repeated factor x factor times.
GreyImage upscale(const GreyImage& image, int factor);
// Written as a baseline JPEG at `quality` (1-100) and decoded again.
GreyImage jpegRoundTrip(const GreyImage& image, int quality);
// `image` pasted at (x, y) into a width x height scene of text-like dark blocks, lines and a
// lighting gradient drawn from `seed`; the area under the image and `clearance` pixels around it
// is left as plain background so the symbol keeps a quiet zone.
GreyImage pasteIntoBusy(const GreyImage& image, int width, int height, int x, int y, std::uint32_t seed,
                        int clearance = 8);

// `image` on a white canvas `margin` pixels wider on every side (a quiet zone for drawings that
// come without one).
GreyImage withMargin(const GreyImage& image, int margin);

}  // namespace Kodrin::Testing
