// A window onto the Y plane of a planar YUV buffer shared with the caller.
#include "kodrin/image/PlanarYUVLuminanceSource.h"

#include <cstring>
#include <string>
#include <utility>

#include "kodrin/core/Checked.h"
#include "kodrin/core/Errors.h"

namespace Kodrin {

namespace {

// Shared by the constructor and crop, since both validate through validateWindow.
constexpr const char* CROP_DOES_NOT_FIT = "Crop rectangle does not fit within image data.";

// Every check a window needs, made before the buffer is touched.
void validateWindow(const std::vector<std::uint8_t>& yuvData, int dataWidth, int dataHeight,
                    std::int64_t left, std::int64_t top, int width, int height) {
  // Checks run in order: the buffer holds the full plane, the origin is not negative
  // (IndexOutOfRangeException), then the window fits (ArgumentException).
  const std::size_t plane = checkedSize(dataWidth, dataHeight, 1, "The image size");
  if (yuvData.size() < plane) throw IndexOutOfRangeException();
  if (left < 0 || top < 0) throw IndexOutOfRangeException();
  // Comparing left with dataWidth - width avoids forming left + width; e.g. dataWidth 640, width
  // 200, left 450: 450 > 440, so it throws.
  if (width < 0 || height < 0 || left > dataWidth - width || top > dataHeight - height)
    throw ArgumentException(CROP_DOES_NOT_FIT);
}

}  // namespace

PlanarYUVLuminanceSource::PlanarYUVLuminanceSource(std::shared_ptr<std::vector<std::uint8_t>> plane,
                                                   int planeWidth, int planeHeight, int windowLeft,
                                                   int windowTop, int width, int height, bool reverseHoriz)
    // The grey data lives in the caller's plane, so the owned array of the base stays empty.
    : BaseLuminanceSource(0, 0),
      yuvData(std::move(plane)),
      dataWidth(planeWidth),
      dataHeight(planeHeight),
      left(windowLeft),
      top(windowTop) {
  // The plane is checked before the window, and the size is set only after both checks pass.
  if (!this->yuvData) throw ArgumentNullException("yuvData");
  validateWindow(*this->yuvData, planeWidth, planeHeight, windowLeft, windowTop, width, height);
  width_ = width;
  height_ = height;
  // Mirroring writes into the shared plane itself, so every source sharing that plane sees the
  // reversed pixels.
  if (reverseHoriz) reverseHorizontal(width, height);
}

std::vector<std::uint8_t>& PlanarYUVLuminanceSource::getRow(int y, std::vector<std::uint8_t>& row) const {
  if (y < 0 || y >= height_)
    throw ArgumentException("Requested row is outside the image: " + std::to_string(y));
  const auto width = static_cast<std::size_t>(width_);
  if (row.size() < width) row.resize(width);
  // The window row y is plane row y + top, starting left bytes in.
  const std::size_t offset = static_cast<std::size_t>(y + top) * static_cast<std::size_t>(dataWidth) +
                             static_cast<std::size_t>(left);
  if (width != 0) std::memcpy(row.data(), yuvData->data() + offset, width);
  return row;
}

std::span<const std::uint8_t> PlanarYUVLuminanceSource::Matrix() const {
  const auto width = static_cast<std::size_t>(width_);
  const auto height = static_cast<std::size_t>(height_);
  const auto area = width * height;
  // A window covering the whole plane is served from the plane directly, with no copy; only its
  // first width × height bytes are exposed even if the buffer is longer.
  if (width_ == dataWidth && height_ == dataHeight) return {yuvData->data(), area};
  // Otherwise the window is copied into windowCopy on every call.
  windowCopy.resize(area);
  const std::size_t stride = static_cast<std::size_t>(dataWidth);
  const std::size_t origin = static_cast<std::size_t>(top) * stride + static_cast<std::size_t>(left);
  // A window as wide as the plane is one contiguous run, so a single copy suffices; otherwise each
  // row is copied separately, skipping stride - width bytes.
  if (width_ == dataWidth) {
    if (area != 0) std::memcpy(windowCopy.data(), yuvData->data() + origin, area);
  } else if (width != 0) {
    for (std::size_t y = 0; y < height; ++y)
      std::memcpy(windowCopy.data() + y * width, yuvData->data() + origin + y * stride, width);
  }
  return windowCopy;
}

std::shared_ptr<LuminanceSource> PlanarYUVLuminanceSource::crop(int cropLeft, int cropTop, int width,
                                                                int height) const {
  // The new window is checked against the plane (in 64 bits, so the sum cannot wrap).
  const std::int64_t newLeft = std::int64_t{this->left} + cropLeft;
  const std::int64_t newTop = std::int64_t{this->top} + cropTop;
  // Offsets relative to the current window must not be negative, even where the absolute position
  // would still lie inside the plane.
  if (cropLeft < 0 || cropTop < 0) throw IndexOutOfRangeException();
  validateWindow(*yuvData, dataWidth, dataHeight, newLeft, newTop, width, height);
  // The new source shares the same plane and is not mirrored again.
  return std::make_shared<PlanarYUVLuminanceSource>(yuvData, dataWidth, dataHeight, static_cast<int>(newLeft),
                                                    static_cast<int>(newTop), width, height, false);
}

// Samples every THUMBNAIL_SCALE_FACTOR-th pixel in each direction from the window's origin.
std::vector<std::uint32_t> PlanarYUVLuminanceSource::renderThumbnail() const {
  const int width = ThumbnailWidth();
  const int height = ThumbnailHeight();
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  const std::size_t stride = static_cast<std::size_t>(dataWidth);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* src = yuvData->data() +
                              static_cast<std::size_t>(top + y * THUMBNAIL_SCALE_FACTOR) * stride +
                              static_cast<std::size_t>(left);
    std::uint32_t* dst = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t grey = src[x * THUMBNAIL_SCALE_FACTOR];
      // The grey byte is repeated into the three colour bytes with alpha 0xFF, e.g. grey 0x80
      // gives 0xFF808080.
      dst[x] = 0xFF000000u | (grey * 0x00010101u);
    }
  }
  return pixels;
}

std::shared_ptr<LuminanceSource> PlanarYUVLuminanceSource::CreateLuminanceSource(
    std::vector<std::uint8_t> newLuminances, int width, int height) const {
  // The rotated (or cropped) image becomes a plane of its own.
  auto plane = std::make_shared<std::vector<std::uint8_t>>(std::move(newLuminances));
  // The window covers the whole new plane, so Matrix() returns that plane without copying.
  return std::make_shared<PlanarYUVLuminanceSource>(std::move(plane), width, height, 0, 0, width, height,
                                                    false);
}

void PlanarYUVLuminanceSource::reverseHorizontal(int width, int height) {
  std::uint8_t* data = yuvData->data();
  const std::size_t stride = static_cast<std::size_t>(dataWidth);
  std::size_t rowStart = static_cast<std::size_t>(top) * stride + static_cast<std::size_t>(left);
  for (int y = 0; y < height; ++y, rowStart += stride) {
    std::uint8_t* row = data + rowStart;
    // width / 2 swaps per row; for an odd width the middle pixel stays, e.g. width 5 swaps (0, 4)
    // and (1, 3).
    for (int x1 = 0, x2 = width - 1; x1 < width / 2; ++x1, --x2) std::swap(row[x1], row[x2]);
  }
}

}  // namespace Kodrin
