// Degradations of a grey image for peer round trips: a perspective warp (rotation is one), a box
// blur, deterministic noise and contrast compression. Pixels from outside the source are white.
#pragma once

#include <array>
#include <cstdint>

#include "support/Homography.h"
#include "support/PeerTools.h"

namespace Kodrin::Testing {

// The source's four corners (top-left, top-right, bottom-right, bottom-left) drawn at `corners`
// in a white image of width x height; bilinear sampling.
GreyImage warpImage(const GreyImage& source, const std::array<Point2, 4>& corners, int width, int height);

// The image turned by `degrees` (clockwise) about its centre, in a canvas large enough to hold it.
GreyImage rotateImage(const GreyImage& source, double degrees);

// Each pixel the mean of the (2 radius + 1)^2 square around it (clamped at the edges).
GreyImage boxBlur(const GreyImage& source, int radius);

// Uniform noise in [-amplitude, amplitude] on every pixel, the same for the same seed.
GreyImage addNoise(const GreyImage& source, int amplitude, std::uint32_t seed);

// Gaussian noise of standard deviation `sigma` on every pixel (clamped to 0..255), as a camera
// sensor adds it; the same for the same seed.
GreyImage addGaussianNoise(const GreyImage& source, double sigma, std::uint32_t seed);

// Black mapped to `dark` and white to `light`, linearly in between.
GreyImage compressContrast(const GreyImage& source, int dark, int light);

}  // namespace Kodrin::Testing
