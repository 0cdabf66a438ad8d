// The colour-to-grey loops shared by the sources that convert pixel buffers. Internal header.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kodrin/image/BaseLuminanceSource.h"

namespace Kodrin::PixelConversion {

// Grey of n pixels of Bpp bytes, the red, green and blue bytes at offsets R, G, B in each.
template <int Bpp, int R, int G, int B>
void convertOpaque(const std::uint8_t* src, std::uint8_t* dst, std::size_t n) noexcept {
  for (std::size_t i = 0; i < n; ++i, src += Bpp)
    dst[i] = BaseLuminanceSource::greyOf(src[R], src[G], src[B]);
}

// As convertOpaque, then composited over white by the alpha byte at offset A.
template <int R, int G, int B, int A>
void convertWithAlpha(const std::uint8_t* src, std::uint8_t* dst, std::size_t n) noexcept {
  for (std::size_t i = 0; i < n; ++i, src += 4) {
    const std::uint32_t luminance = BaseLuminanceSource::greyOf(src[R], src[G], src[B]);
    const std::uint32_t alpha = src[A];
    dst[i] = static_cast<std::uint8_t>(((luminance * alpha) >> 8) + ((255u * (255u - alpha)) >> 8));
  }
}

}  // namespace Kodrin::PixelConversion
