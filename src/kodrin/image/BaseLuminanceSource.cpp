// Row access, crop and rotation over an owned grey array.
#include "kodrin/image/BaseLuminanceSource.h"

#include <algorithm>
#include <cstring>

#include "kodrin/core/Checked.h"
#include "kodrin/core/Errors.h"
#include "kodrin/image/InvertedLuminanceSource.h"

namespace Kodrin {

namespace {
constexpr const char* CROP_DOES_NOT_FIT = "Crop rectangle does not fit within image data.";
}

BaseLuminanceSource::BaseLuminanceSource(int width, int height)
    : LuminanceSource(width, height), luminances(checkedSize(width, height, 1, "The image size")) {}

BaseLuminanceSource::BaseLuminanceSource(std::span<const std::uint8_t> luminanceArray, int width, int height)
    : BaseLuminanceSource(width, height) {
  if (luminanceArray.size() < luminances.size()) throw IndexOutOfRangeException();
  std::copy_n(luminanceArray.begin(), luminances.size(), luminances.begin());
}

std::vector<std::uint8_t>& BaseLuminanceSource::getRow(int y, std::vector<std::uint8_t>& row) const {
  if (y < 0 || y >= height_) throw IndexOutOfRangeException();
  const auto width = static_cast<std::size_t>(width_);
  if (row.size() < width) row.resize(width);
  if (width != 0) std::memcpy(row.data(), luminances.data() + static_cast<std::size_t>(y) * width, width);
  return row;
}

std::shared_ptr<LuminanceSource> BaseLuminanceSource::crop(int left, int top, int width, int height) const {
  // A negative origin would index before the data: the index error, raised before any copy.
  if (left < 0 || top < 0) throw IndexOutOfRangeException();
  if (width < 0 || height < 0 || left > width_ - width || top > height_ - height)
    throw ArgumentException(CROP_DOES_NOT_FIT);
  const auto matrix = Matrix();
  std::vector<std::uint8_t> cropped(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  const auto w = static_cast<std::size_t>(width);
  for (int y = 0; y < height && w != 0; ++y) {
    const std::size_t from =
        static_cast<std::size_t>(top + y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(left);
    std::memcpy(cropped.data() + static_cast<std::size_t>(y) * w, matrix.data() + from, w);
  }
  return CreateLuminanceSource(std::move(cropped), width, height);
}

std::shared_ptr<LuminanceSource> BaseLuminanceSource::rotateCounterClockwise() const {
  // (x, y) goes to column y of row W - 1 - x in an image H wide and W high.
  const auto matrix = Matrix();
  const auto W = static_cast<std::size_t>(width_);
  const auto H = static_cast<std::size_t>(height_);
  std::vector<std::uint8_t> rotated(W * H);
  // Tiles of TILE x TILE pixels: reading a row of the source writes a column of the result, and
  // a whole-image column walk would touch a new cache line per pixel on a large image.
  constexpr std::size_t TILE = 64;
  for (std::size_t y0 = 0; y0 < H; y0 += TILE) {
    const std::size_t y1 = std::min(H, y0 + TILE);
    for (std::size_t x0 = 0; x0 < W; x0 += TILE) {
      const std::size_t x1 = std::min(W, x0 + TILE);
      for (std::size_t x = x0; x < x1; ++x) {
        std::uint8_t* dst = rotated.data() + (W - 1 - x) * H;
        for (std::size_t y = y0; y < y1; ++y) dst[y] = matrix[y * W + x];
      }
    }
  }
  return CreateLuminanceSource(std::move(rotated), height_, width_);
}

std::shared_ptr<LuminanceSource> BaseLuminanceSource::invert() const {
  auto self = std::const_pointer_cast<LuminanceSource>(weak_from_this().lock());
  if (!self)
    throw InvalidOperationException("A luminance source must be held by a std::shared_ptr to be inverted.");
  return std::make_shared<InvertedLuminanceSource>(std::move(self));
}

}  // namespace Kodrin
