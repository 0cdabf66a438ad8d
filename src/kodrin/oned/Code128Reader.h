// Code128Reader: decodes Code 128 (and GS1-128) from one binarized row.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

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

  // The code values one row reads as, from the start character to the stop character, and
  // where the start and the stop character's first six runs stand in the row.
  struct RowCodes {
    std::vector<std::uint8_t> codes;  // start, data, check, stop
    int startBegin = 0;
    int startEnd = 0;
    int stopBegin = 0;
    int stopEnd = 0;
  };
  // Reading: the first start character with its leading quiet zone and the characters after it
  // up to the stop character; nullopt when a character matches no pattern, another start
  // character follows, or the row ends first.
  static std::optional<RowCodes> readCodes(const BitArray& row);
  // Checking: whether the last code of `codes` (start, data, check) is their modulo-103 check
  // value; false with fewer than two codes.
  static bool checksumMatches(std::span<const std::uint8_t> codes);
  // Checking: white after the stop character for half the width of the whole stop character.
  static bool hasTrailingQuietZone(const BitArray& row, const RowCodes& read);
  // Interpreting: the text of a start code and the data characters after it (no check, no stop).
  // With assumeGs1, "]C1" before a GS1-128 symbol's text and every later FNC1 as the group
  // separator 29 (a GS1-128 symbol keeps its separators either way). nullopt when the first code
  // is not a start code, a start or stop code (or a value above it) stands among the data, or
  // there is no text.
  static std::optional<std::string> interpretCodes(std::span<const std::uint8_t> codes, bool assumeGs1);

  // [start, end, start code] of the first start character with its leading quiet zone.
  static std::optional<std::array<int, 3>> findStartPattern(const BitArray& row);
  // The code whose pattern best matches the six runs at rowOffset (filled into counters).
  static std::optional<int> decodeCode(const BitArray& row, std::array<int, 6>& counters, int rowOffset);
};

}  // namespace Kodrin::OneD
