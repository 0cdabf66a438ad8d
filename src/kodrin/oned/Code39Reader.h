// Code39Reader: Code 39 from one binarized row, with optional modulo-43 check character and
// full-ASCII (extended) decoding.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "kodrin/oned/OneDReader.h"

namespace Kodrin::OneD {

class Code39Reader : public OneDReader {
 public:
  // usingCheckDigit: verify and strip a modulo-43 check character; extendedMode: decode the
  // full-ASCII shift pairs. The hints ASSUME_CODE_39_CHECK_DIGIT and USE_CODE_39_EXTENDED_MODE,
  // when present, override them per call.
  explicit Code39Reader(bool usingCheckDigit = false, bool extendedMode = false);

  // Also reads RELAXED_CODE_39_EXTENDED_MODE (true: an invalid shift pair gives the undecoded
  // text instead of no result) and NEED_RESULT_POINT_CALLBACK.
  std::shared_ptr<Result> decodeRow(int rowNumber, const BitArray& row, const DecodeHintsPtr& hints) override;

  // The nine-bit narrow/wide pattern of nine runs (set = wide), or -1 when they do not read as
  // three wide and six narrow elements.
  static int toNarrowWidePattern(const std::array<int, 9>& counters);
  // The full-ASCII reading of a Code 39 text; nullopt
  // for a shift character at the end or a pair that stands for nothing.
  static std::optional<std::string> decodeExtended(const std::string& encoded);
  // The character a full-ASCII pair stands for: `shift` is one of '$', '%', '/', '+'.
  static std::optional<char> decodeShiftPair(char shift, char next);

 private:
  std::optional<std::array<int, 2>> findAsteriskPattern(const BitArray& row);

  bool usingCheckDigit_;
  bool extendedMode_;
  std::string decodeRowResult_;
  std::array<int, 9> counters_{};
};

}  // namespace Kodrin::OneD
