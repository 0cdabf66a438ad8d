// The negative of another source.
#include "kodrin/image/InvertedLuminanceSource.h"

#include "kodrin/core/Errors.h"

namespace Kodrin {

namespace {
// Called with dst equal to src by getRow; each byte is read before its own slot is written, so
// in-place use gives the expected result.
void invertBytes(std::uint8_t* dst, const std::uint8_t* src, std::size_t n) noexcept {
  for (std::size_t i = 0; i < n; ++i) dst[i] = static_cast<std::uint8_t>(255 - src[i]);
}
}  // namespace

// The size is read from the delegate before the null check in the body, so a null delegate passes
// 0 × 0 to the base and then raises the exception.
InvertedLuminanceSource::InvertedLuminanceSource(std::shared_ptr<LuminanceSource> delegate)
    : LuminanceSource(delegate ? delegate->Width() : 0, delegate ? delegate->Height() : 0),
      delegate_(std::move(delegate)) {
  if (!delegate_) throw ArgumentNullException("delegate");
}

std::vector<std::uint8_t>& InvertedLuminanceSource::getRow(int y, std::vector<std::uint8_t>& row) const {
  delegate_->getRow(y, row);
  // Only the first width_ bytes are inverted, matching the bytes the delegate writes; extra bytes
  // of a longer buffer are left as they were.
  invertBytes(row.data(), row.data(), static_cast<std::size_t>(width_));
  return row;
}

std::span<const std::uint8_t> InvertedLuminanceSource::Matrix() const {
  // The inverted copy is made on the first call and served from the member afterwards.
  if (!inverted_) {
    const auto matrix = delegate_->Matrix();
    invertedMatrix.resize(matrix.size());
    invertBytes(invertedMatrix.data(), matrix.data(), matrix.size());
    inverted_ = true;
  }
  return invertedMatrix;
}

// Each derived source wraps the delegate's result, so cropping or rotating keeps the negative; an
// unsupported operation throws from the delegate.
std::shared_ptr<LuminanceSource> InvertedLuminanceSource::crop(int left, int top, int width,
                                                               int height) const {
  return std::make_shared<InvertedLuminanceSource>(delegate_->crop(left, top, width, height));
}

std::shared_ptr<LuminanceSource> InvertedLuminanceSource::rotateCounterClockwise() const {
  return std::make_shared<InvertedLuminanceSource>(delegate_->rotateCounterClockwise());
}

std::shared_ptr<LuminanceSource> InvertedLuminanceSource::rotateCounterClockwise45() const {
  return std::make_shared<InvertedLuminanceSource>(delegate_->rotateCounterClockwise45());
}

}  // namespace Kodrin
