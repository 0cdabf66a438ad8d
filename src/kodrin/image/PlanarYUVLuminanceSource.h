// A window onto the luminance (Y) plane of a planar YUV buffer, as camera previews deliver it.
// The buffer is shared with the caller, not copied; the optional horizontal mirroring writes
// into it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "kodrin/image/BaseLuminanceSource.h"

namespace Kodrin {

class PlanarYUVLuminanceSource : public BaseLuminanceSource {
 public:
  static constexpr int THUMBNAIL_SCALE_FACTOR = 2;

  // Errors, raised before anything is read or written: null data: ArgumentNullException
  // "yuvData"; negative or oversized plane or window sizes: ArgumentException; a plane larger
  // than the buffer, or a negative left / top: IndexOutOfRangeException; a window that leaves the
  // plane: ArgumentException "Crop rectangle does not fit within image data.".
  PlanarYUVLuminanceSource(std::shared_ptr<std::vector<std::uint8_t>> yuvData, int dataWidth, int dataHeight,
                           int left, int top, int width, int height, bool reverseHoriz);

  // ArgumentException "Requested row is outside the image: <y>" when y is outside the window.
  std::vector<std::uint8_t>& getRow(int y, std::vector<std::uint8_t>& row) const override;
  // The plane itself when the window is the whole plane, else a copy of the window (refreshed
  // from the plane on each call, into a buffer the source keeps).
  std::span<const std::uint8_t> Matrix() const override;

  // A window over the same plane at (left + Left(), top + Top()); it must stay inside the plane.
  std::shared_ptr<LuminanceSource> crop(int left, int top, int width, int height) const override;

  int ThumbnailWidth() const noexcept { return width_ / THUMBNAIL_SCALE_FACTOR; }
  int ThumbnailHeight() const noexcept { return height_ / THUMBNAIL_SCALE_FACTOR; }
  // ARGB pixels 0xFFgggggg sampling every second pixel of every second row.
  std::vector<std::uint32_t> renderThumbnail() const;

  int Left() const noexcept { return left; }
  int Top() const noexcept { return top; }
  int DataWidth() const noexcept { return dataWidth; }
  int DataHeight() const noexcept { return dataHeight; }

 protected:
  std::shared_ptr<LuminanceSource> CreateLuminanceSource(std::vector<std::uint8_t> newLuminances, int width,
                                                         int height) const override;

 private:
  void reverseHorizontal(int width, int height);

  std::shared_ptr<std::vector<std::uint8_t>> yuvData;
  int dataWidth;
  int dataHeight;
  int left;
  int top;
  mutable std::vector<std::uint8_t> windowCopy;
};

}  // namespace Kodrin
