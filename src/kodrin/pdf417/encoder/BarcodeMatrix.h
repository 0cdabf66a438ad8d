// BarcodeRow and BarcodeMatrix: the modules of a PDF417 symbol as the encoder lays them out,
// one byte per module (1 = bar), and their scaled copies.
#pragma once

#include <cstdint>
#include <vector>

namespace Kodrin::PDF417::Internal {

class BarcodeRow {
 public:
  explicit BarcodeRow(int width) : row_(static_cast<std::size_t>(width), 0) {}

  void set(int x, bool black) { row_.at(static_cast<std::size_t>(x)) = black ? 1 : 0; }
  // Appends `width` modules of one colour.
  void addBar(bool black, int width) {
    for (int i = 0; i < width; i++) set(currentLocation_++, black);
  }
  // Every module repeated `scale` times.
  std::vector<std::uint8_t> getScaledRow(int scale) const;

 private:
  std::vector<std::uint8_t> row_;
  int currentLocation_ = 0;
};

class BarcodeMatrix {
 public:
  // Rows of start (17) + left indicator (17) + data + right indicator (17) + stop (18) modules.
  BarcodeMatrix(int height, int columns);

  void startRow() { currentRow_++; }
  BarcodeRow& getCurrentRow() { return rows_.at(static_cast<std::size_t>(currentRow_)); }
  std::vector<std::vector<std::uint8_t>> getMatrix() const { return getScaledMatrix(1, 1); }
  // height x yScale rows of width x xScale modules, the last symbol row first.
  std::vector<std::vector<std::uint8_t>> getScaledMatrix(int xScale, int yScale) const;

  int Height() const noexcept { return height_; }
  int Width() const noexcept { return width_; }

 private:
  std::vector<BarcodeRow> rows_;
  int currentRow_ = -1;
  int height_;
  int width_;
};

}  // namespace Kodrin::PDF417::Internal
