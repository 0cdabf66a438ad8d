// The cheap binarizer: one black point from a 32-bucket histogram of grey values, with a small
// sharpening filter for rows. Suits the row scans of the linear readers.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "kodrin/image/Binarizer.h"

namespace Kodrin {

class GlobalHistogramBinarizer : public Binarizer {
 public:
  static constexpr int LUMINANCE_BITS = 5;
  static constexpr int LUMINANCE_SHIFT = 8 - LUMINANCE_BITS;
  static constexpr int LUMINANCE_BUCKETS = 1 << LUMINANCE_BITS;

  using Buckets = std::array<int, LUMINANCE_BUCKETS>;

  explicit GlobalHistogramBinarizer(std::shared_ptr<Kodrin::LuminanceSource> source);

  // nullptr when the row has too little contrast. The first and last pixels are never black; a
  // row narrower than 3 pixels has no black pixel. A source of width 0 raises ArgumentException
  // "size must be at least 1" (from BitArray).
  BitArray* getBlackRow(int y, BitArray& row) override;
  // Thresholded at one black point sampled from four rows; computed anew on each call.
  std::shared_ptr<const BitMatrix> BlackMatrix() override;
  std::shared_ptr<Binarizer> createBinarizer(std::shared_ptr<Kodrin::LuminanceSource> source) const override;

  // The grey value between the two main histogram peaks, or nullopt when they are too close
  // (too little dynamic range).
  static std::optional<int> estimateBlackPoint(const Buckets& buckets) noexcept;

 protected:
  void initArrays(int luminanceSize);
  // Adds grey[from .. to-1] >> LUMINANCE_SHIFT to the buckets.
  void addToHistogram(const std::uint8_t* grey, int from, int to) noexcept;

  std::vector<std::uint8_t> luminances;
  Buckets buckets{};
  // One 0/1 byte per pixel of a row, before packing into bits; reused across calls.
  std::vector<std::uint8_t> mask;
};

}  // namespace Kodrin
