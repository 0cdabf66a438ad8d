// Another luminance source seen in negative (255 - grey), for reading light-on-dark symbols.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "kodrin/image/LuminanceSource.h"

namespace Kodrin {

class InvertedLuminanceSource : public LuminanceSource {
 public:
  // ArgumentNullException "delegate" when null.
  explicit InvertedLuminanceSource(std::shared_ptr<LuminanceSource> delegate);

  std::vector<std::uint8_t>& getRow(int y, std::vector<std::uint8_t>& row) const override;
  // Inverted once, on first use, and kept.
  std::span<const std::uint8_t> Matrix() const override;

  bool CropSupported() const override { return delegate_->CropSupported(); }
  std::shared_ptr<LuminanceSource> crop(int left, int top, int width, int height) const override;
  bool RotateSupported() const override { return delegate_->RotateSupported(); }
  std::shared_ptr<LuminanceSource> rotateCounterClockwise() const override;
  std::shared_ptr<LuminanceSource> rotateCounterClockwise45() const override;
  // Inverting again gives back the wrapped source itself, so this reports false.
  bool InversionSupported() const override { return false; }
  std::shared_ptr<LuminanceSource> invert() const override { return delegate_; }

 private:
  std::shared_ptr<LuminanceSource> delegate_;
  mutable std::vector<std::uint8_t> invertedMatrix;
  mutable bool inverted_ = false;
};

}  // namespace Kodrin
