// A luminance source that owns its grey array; the base of the sources converted from pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "kodrin/image/LuminanceSource.h"

namespace Kodrin {

class BaseLuminanceSource : public LuminanceSource {
 public:
  // Integer weights of the colour-to-grey conversion (they sum to 65536, hence the shift of 16).
  static constexpr int RChannelWeight = 19562;
  static constexpr int GChannelWeight = 38550;
  static constexpr int BChannelWeight = 7424;
  static constexpr int ChannelWeight = 16;

  static constexpr std::uint8_t greyOf(std::uint32_t r, std::uint32_t g, std::uint32_t b) noexcept {
    return static_cast<std::uint8_t>((RChannelWeight * r + GChannelWeight * g + BChannelWeight * b) >>
                                     ChannelWeight);
  }

  std::vector<std::uint8_t>& getRow(int y, std::vector<std::uint8_t>& row) const override;
  // The source's own grey array.
  std::span<const std::uint8_t> Matrix() const override { return luminances; }

  bool CropSupported() const override { return true; }
  // IndexOutOfRangeException for a negative origin; ArgumentException "Crop rectangle does not
  // fit within image data." when the rectangle (or a negative size) leaves the image.
  std::shared_ptr<LuminanceSource> crop(int left, int top, int width, int height) const override;
  bool RotateSupported() const override { return true; }
  std::shared_ptr<LuminanceSource> rotateCounterClockwise() const override;
  bool InversionSupported() const override { return true; }
  std::shared_ptr<LuminanceSource> invert() const override;

 protected:
  // Zeroed grey data; ArgumentException for negative or oversized dimensions.
  BaseLuminanceSource(int width, int height);
  // Copies the first width x height bytes; IndexOutOfRangeException when there are fewer.
  BaseLuminanceSource(std::span<const std::uint8_t> luminanceArray, int width, int height);

  // A source of the same concrete kind that takes over `newLuminances` (width x height bytes).
  virtual std::shared_ptr<LuminanceSource> CreateLuminanceSource(std::vector<std::uint8_t> newLuminances,
                                                                 int width, int height) const = 0;

  // The CreateLuminanceSource of a concrete source: a Source built with its (width, height)
  // constructor (from an empty size, so nothing is allocated twice) that takes the array over.
  template <class Source>
  static std::shared_ptr<LuminanceSource> adoptLuminances(std::vector<std::uint8_t> newLuminances, int width,
                                                          int height) {
    auto source = std::make_shared<Source>(0, 0);
    source->width_ = width;
    source->height_ = height;
    source->luminances = std::move(newLuminances);
    return source;
  }

  std::vector<std::uint8_t> luminances;
};

}  // namespace Kodrin
