// Code128Reader: decodes Code 128 (and GS1-128) from one binarized row.
#pragma once

#include <array>
#include <memory>
#include <optional>

#include "kodrin/oned/OneDReader.h"

namespace Kodrin::OneD {

class Code128Reader : public OneDReader {
 public:
  // Module widths of every symbol character in the order bar, space, bar, space, bar, space, from
  // the bar/space width table of the Code 128 standard (ISO/IEC 15417, table 1). The stop
  // character (106) has a seventh element, its final 2-module bar.
  static const std::array<std::array<int, 7>, 107> CODE_PATTERNS;

  static constexpr int CODE_FNC_3 = 96;
  static constexpr int CODE_FNC_2 = 97;
  static constexpr int CODE_SHIFT = 98;
  static constexpr int CODE_CODE_C = 99;
  static constexpr int CODE_CODE_B = 100;
  static constexpr int CODE_CODE_A = 101;
  static constexpr int CODE_FNC_4_B = 100;
  static constexpr int CODE_FNC_4_A = 101;
  static constexpr int CODE_FNC_1 = 102;
  static constexpr int CODE_START_A = 103;
  static constexpr int CODE_START_B = 104;
  static constexpr int CODE_START_C = 105;
  static constexpr int CODE_STOP = 106;

  // 0.25 and 0.7 of the scale factor.
  static constexpr int MAX_AVG_VARIANCE = PATTERN_MATCH_RESULT_SCALE_FACTOR * 25 / 100;
  static constexpr int MAX_INDIVIDUAL_VARIANCE = PATTERN_MATCH_RESULT_SCALE_FACTOR * 70 / 100;

  Code128Reader() = default;

  // Reads ASSUME_GS1 (presence only: "]C1" before a GS1-128 symbol's text, and FNC1 anywhere as
  // the group separator 29) and NEED_RESULT_POINT_CALLBACK. A GS1-128 symbol (FNC1 first) keeps
  // its separators without the hint.
  std::shared_ptr<Result> decodeRow(int rowNumber, const BitArray& row, const DecodeHintsPtr& hints) override;

  // [start, end, start code] of the first start character with its leading quiet zone.
  static std::optional<std::array<int, 3>> findStartPattern(const BitArray& row);
  // The code whose pattern best matches the six runs at rowOffset (filled into counters).
  static std::optional<int> decodeCode(const BitArray& row, std::array<int, 6>& counters, int rowOffset);
};

}  // namespace Kodrin::OneD
