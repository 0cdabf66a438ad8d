// Helpers shared by the Aztec tests in this folder: zint's symbols as module grids, the mode
// message of an upright grid, and reading grey images with the library's reader.
#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kodrin/aztec/AztecLayout.h"
#include "kodrin/aztec/decoder/Decoder.h"
#include "kodrin/aztec/detector/Detector.h"
#include "kodrin/reader/BarcodeReader.h"
#include "support/PeerTools.h"

namespace Kodrin::Testing {

// The grid zint draws for `text` (zint --barcode=AZTEC, or `type`, plus `args`, e.g. "--vers=5").
inline BitMatrix zintAztec(const std::string& text, const std::vector<std::string>& args = {},
                           const std::string& type = "AZTEC") {
  const auto rows = zintDump(type, text, args);
  const int size = static_cast<int>(rows.size());
  BitMatrix grid(size);
  for (int y = 0; y < size; y++)
    for (int x = 0; x < size; x++)
      if (rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '1') grid.set(x, y);
  return grid;
}

// A text that fills roughly half of a symbol of `layers` layers, through every mode.
inline std::string fillText(bool compact, int layers) {
  static const std::string pattern = "Aztec 2026: MIXED case, digits 0123456789 & punct!? @home\r\n";
  const std::size_t length =
      static_cast<std::size_t>(Aztec::Internal::totalBitsInLayer(layers, compact)) / 14;
  std::string text;
  while (text.size() < length) text += pattern;
  text.resize(std::max<std::size_t>(length, 3));
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

struct ModeMessage {
  int layers = 0;
  int dataBlocks = 0;
};

// The mode message of an upright, unmirrored grid, read where the writer draws it and corrected.
inline std::optional<ModeMessage> readModeMessage(const BitMatrix& grid, bool compact) {
  const int center = grid.Width() / 2;
  const int n = compact ? 28 : 40;
  std::vector<bool> bits(static_cast<std::size_t>(n));
  if (compact) {
    for (int i = 0; i < 7; i++) {
      const int offset = center - 3 + i;
      bits[static_cast<std::size_t>(i)] = grid.get(offset, center - 5);
      bits[static_cast<std::size_t>(i + 7)] = grid.get(center + 5, offset);
      bits[static_cast<std::size_t>(20 - i)] = grid.get(offset, center + 5);
      bits[static_cast<std::size_t>(27 - i)] = grid.get(center - 5, offset);
    }
  } else {
    for (int i = 0; i < 10; i++) {
      const int offset = center - 5 + i + i / 5;
      bits[static_cast<std::size_t>(i)] = grid.get(offset, center - 7);
      bits[static_cast<std::size_t>(i + 10)] = grid.get(center + 7, offset);
      bits[static_cast<std::size_t>(29 - i)] = grid.get(offset, center + 7);
      bits[static_cast<std::size_t>(39 - i)] = grid.get(center - 7, offset);
    }
  }
  std::int64_t data = 0;
  for (bool b : bits) data = (data << 1) | (b ? 1 : 0);
  const auto corrected = Aztec::Internal::Detector::getCorrectedParameterData(data, compact);
  if (!corrected) return std::nullopt;
  if (compact) return ModeMessage{(*corrected >> 6) + 1, (*corrected & 0x3F) + 1};
  return ModeMessage{(*corrected >> 11) + 1, (*corrected & 0x7FF) + 1};
}

// The text of an upright grid decoded below the detector, or nullopt.
inline std::optional<std::string> decodeGrid(const BitMatrix& grid, bool compact) {
  const auto mode = readModeMessage(grid, compact);
  if (!mode) return std::nullopt;
  Aztec::Internal::AztecDetectorResult detected(std::make_shared<BitMatrix>(grid), {}, compact,
                                                mode->dataBlocks, mode->layers);
  const auto result = Aztec::Internal::Decoder().decode(detected);
  if (!result || !result->Text()) return std::nullopt;
  return *result->Text();
}

struct AztecReadOptions {
  bool tryHarder = false;
  bool tryInverted = false;
};

// The result BarcodeReader (Aztec only) gives for a grey image, or nullptr.
inline std::shared_ptr<Result> readAztecResult(const GreyImage& image, const AztecReadOptions& options = {}) {
  BarcodeReader reader;
  reader.setPossibleFormats(std::vector<BarcodeFormat>{BarcodeFormat::AZTEC});
  reader.setTryHarder(options.tryHarder);
  reader.setTryInverted(options.tryInverted);
  return reader.Decode(image.pixels, image.width, image.height, BitmapFormat::Gray8);
}

inline std::optional<std::string> readAztec(const GreyImage& image, const AztecReadOptions& options = {}) {
  const auto result = readAztecResult(image, options);
  if (!result || !result->Text()) return std::nullopt;
  return *result->Text();
}

}  // namespace Kodrin::Testing
