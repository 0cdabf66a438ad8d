// The grey-scale view of an image that every reader works from: 8-bit values, 0 = black,
// 255 = white, one byte per pixel, row by row. Sources are always held by std::shared_ptr
// (create them with std::make_shared): crop, rotation and inversion build new shared sources,
// and inversion keeps a reference to the source it inverts.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Kodrin {

class LuminanceSource : public std::enable_shared_from_this<LuminanceSource> {
 public:
  virtual ~LuminanceSource() = default;
  LuminanceSource(const LuminanceSource&) = delete;
  LuminanceSource& operator=(const LuminanceSource&) = delete;

  int Width() const noexcept { return width_; }
  int Height() const noexcept { return height_; }

  // Row y copied into `row`, which is grown to Width() bytes when shorter (a longer buffer keeps
  // its size; only its first Width() bytes are written). Returns `row`. A row outside the image
  // raises IndexOutOfRangeException (the planar YUV source raises ArgumentException instead).
  virtual std::vector<std::uint8_t>& getRow(int y, std::vector<std::uint8_t>& row) const = 0;
  // All Width() x Height() grey values, row-major. The span stays valid while the source lives
  // and must not be written through; where possible it is the source's own array (no copy).
  virtual std::span<const std::uint8_t> Matrix() const = 0;

  virtual bool CropSupported() const { return false; }
  // NotSupportedException "This luminance source does not support cropping." unless supported.
  virtual std::shared_ptr<LuminanceSource> crop(int left, int top, int width, int height) const;
  virtual bool RotateSupported() const { return false; }
  // NotSupportedException "This luminance source does not support rotation." unless supported.
  virtual std::shared_ptr<LuminanceSource> rotateCounterClockwise() const;
  // NotSupportedException "This luminance source does not support rotation by 45 degrees."
  virtual std::shared_ptr<LuminanceSource> rotateCounterClockwise45() const;
  virtual bool InversionSupported() const { return false; }
  // NotSupportedException "This luminance source does not support inversion." unless supported.
  virtual std::shared_ptr<LuminanceSource> invert() const;

  // One line per row, one character per pixel: '#' < 64, '+' < 128, '.' < 192, ' ' otherwise.
  virtual std::string ToString() const;

 protected:
  LuminanceSource(int width, int height) noexcept : width_(width), height_(height) {}

  int width_;
  int height_;
};

}  // namespace Kodrin
