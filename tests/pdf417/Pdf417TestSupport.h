// Helpers shared by the PDF417 tests: symbols drawn by zint and bwip-js as module matrices,
// images of them at a chosen module width and row height, and reading with our reader.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kodrin/core/BitMatrix.h"
#include "kodrin/core/Result.h"
#include "kodrin/image/BinaryBitmap.h"
#include "kodrin/image/HybridBinarizer.h"
#include "kodrin/image/RGBLuminanceSource.h"
#include "kodrin/pdf417/PDF417Reader.h"
#include "kodrin/pdf417/PDF417ResultMetadata.h"
#include "support/PeerTools.h"

namespace Kodrin::Testing {

// zint's PDF417 (or, with `compact`, compact PDF417) for `data`: one matrix row per symbol row.
inline BitMatrix zintPdf417(const std::string& data, const std::vector<std::string>& args = {},
                            bool compact = false) {
  auto rows = zintDump(compact ? "PDF417COMP" : "PDF417", data, args);
  // Every row ends with a bar; the dump pads rows to a multiple of four modules.
  std::size_t width = 0;
  for (auto& row : rows) {
    row.erase(row.find_last_of('1') + 1);
    width = std::max(width, row.size());
  }
  BitMatrix m(static_cast<int>(width), static_cast<int>(rows.size()));
  for (std::size_t y = 0; y < rows.size(); y++)
    for (std::size_t x = 0; x < rows[y].size(); x++)
      if (rows[y][x] == '1') m.set(static_cast<int>(x), static_cast<int>(y));
  return m;
}

// Modules of `moduleWidth` x `rowHeight` pixels (set = black) inside a white quiet zone of
// `quiet` pixels.
inline GreyImage drawModules(const BitMatrix& m, int moduleWidth, int rowHeight, int quiet) {
  return renderModules(m, moduleWidth, rowHeight, quiet, quiet);
}

inline std::vector<std::shared_ptr<Result>> readPdf417All(const GreyImage& image) {
  auto source = std::make_shared<RGBLuminanceSource>(image.pixels, image.width, image.height, true);
  BinaryBitmap bitmap(std::make_shared<HybridBinarizer>(source));
  PDF417::PDF417Reader reader;
  return reader.decodeMultiple(bitmap);
}

inline std::optional<std::string> readPdf417(const GreyImage& image) {
  auto source = std::make_shared<RGBLuminanceSource>(image.pixels, image.width, image.height, true);
  BinaryBitmap bitmap(std::make_shared<HybridBinarizer>(source));
  PDF417::PDF417Reader reader;
  auto result = reader.decode(bitmap);
  if (!result || !result->Text()) return std::nullopt;
  return *result->Text();
}

// Every mode of the reader: the first symbol or all of them, by default or trying harder.
inline std::vector<std::shared_ptr<Result>> readPdf417In(const GreyImage& image, bool multiple,
                                                         bool tryHarder) {
  auto source = std::make_shared<RGBLuminanceSource>(image.pixels, image.width, image.height, true);
  BinaryBitmap bitmap(std::make_shared<HybridBinarizer>(source));
  auto hints = std::make_shared<DecodeHints>();
  if (tryHarder) hints->set(DecodeHintType::TRY_HARDER, true);
  PDF417::PDF417Reader reader;
  if (multiple) return reader.decodeMultiple(bitmap, hints);
  auto result = reader.decode(bitmap, hints);
  if (!result) return {};
  return {result};
}

inline const PDF417::PDF417ResultMetadata* pdf417Metadata(const Result& result) {
  return result.metadata<PDF417::PDF417ResultMetadata>(ResultMetadataType::PDF417_EXTRA_METADATA);
}

}  // namespace Kodrin::Testing

namespace Kodrin::Testing {

// A grey image of one pixel per module (bwip-js at scale 1) as a module matrix with one row per
// symbol row: repeated rows collapse (neighbouring symbol rows always differ in their cluster).
inline BitMatrix modulesOfImage(const GreyImage& image) {
  std::vector<std::vector<bool>> rows;
  for (int y = 0; y < image.height; y++) {
    std::vector<bool> row(static_cast<std::size_t>(image.width));
    for (int x = 0; x < image.width; x++)
      row[static_cast<std::size_t>(x)] =
          image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                       static_cast<std::size_t>(x)] < 128;
    if (rows.empty() || rows.back() != row) rows.push_back(std::move(row));
  }
  BitMatrix m(image.width, static_cast<int>(rows.size()));
  for (std::size_t y = 0; y < rows.size(); y++)
    for (std::size_t x = 0; x < rows[y].size(); x++)
      if (rows[y][x]) m.set(static_cast<int>(x), static_cast<int>(y));
  return m;
}

// Our writer's matrix (module width 2, row height 8, margin in pixels) as one row per symbol row
// without quiet zone.
inline BitMatrix modulesOfWriterMatrix(const BitMatrix& written, int moduleWidth, int rowHeight) {
  const auto box = written.getEnclosingRectangle();
  if (!box) return BitMatrix(1, 1);
  // The rectangle's width and height are the distances between its first and last pixels.
  const int left = (*box)[0], top = (*box)[1], width = (*box)[2] + 1, height = (*box)[3] + 1;
  // The last module of a row is the stop pattern's final bar, so the box spans whole modules.
  BitMatrix m(width / moduleWidth, height / rowHeight);
  for (int y = 0; y < m.Height(); y++)
    for (int x = 0; x < m.Width(); x++)
      if (written.get(left + x * moduleWidth, top + y * rowHeight)) m.set(x, y);
  return m;
}

}  // namespace Kodrin::Testing
