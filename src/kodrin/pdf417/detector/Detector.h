// Detector: finds PDF417 symbols by their start and stop guard patterns, row by row, in the
// image and, when nothing is found, in the image turned by 180 degrees.
#pragma once

#include <array>
#include <span>

#include "kodrin/core/HintMap.h"
#include "kodrin/pdf417/detector/PDF417DetectorResult.h"

namespace Kodrin {
class BinaryBitmap;
}

namespace Kodrin::PDF417::Internal {

class Detector {
 public:
  static constexpr std::array<int, 8> START_PATTERN = {8, 1, 1, 1, 1, 1, 1, 3};
  static constexpr std::array<int, 9> STOP_PATTERN = {7, 1, 1, 3, 1, 1, 1, 2, 1};
  static constexpr int MAX_AVG_VARIANCE = 107;         // 0.42 in units of 1/256
  static constexpr int MAX_INDIVIDUAL_VARIANCE = 204;  // 0.8
  static constexpr int MAX_PIXEL_DRIFT = 3;
  static constexpr int MAX_PATTERN_DRIFT = 5;
  static constexpr int SKIPPED_ROW_COUNT_MAX = 25;
  static constexpr int ROW_STEP = 5;
  static constexpr int BARCODE_MIN_HEIGHT = 10;
  // At most this many symbols per image: bounded work on pictures full of guard-like patterns.
  static constexpr int MAX_SYMBOLS = 32;

  // Hints are accepted but change nothing. With `multiple` false the search stops at the first
  // symbol. An image without a black matrix gives an empty result.
  static PDF417DetectorResult detect(BinaryBitmap& image, const DecodeHints* hints, bool multiple);
  // The search over one matrix.
  static std::vector<SymbolVertices> detect(bool multiple, const BitMatrix& bitMatrix);
  static SymbolVertices findVertices(const BitMatrix& matrix, int startRow, int startColumn);
};

}  // namespace Kodrin::PDF417::Internal
