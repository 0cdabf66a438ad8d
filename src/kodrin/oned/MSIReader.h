// MSIReader: MSI (Modified Plessey) from one binarized row, with an optional Luhn check digit.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "kodrin/oned/OneDReader.h"

namespace Kodrin::OneD {

class MSIReader : public OneDReader {
 public:
  // usingCheckDigit: the last digit must be the Luhn check digit of the others (it stays in the text).
  explicit MSIReader(bool usingCheckDigit = false);

  std::shared_ptr<Result> decodeRow(int rowNumber, const BitArray& row, const DecodeHintsPtr& hints) override;

  // The Luhn (modulo-10, double-and-cross-sum) check digit of a digit string, 0..9; -1 when the
  // string holds a character other than a digit.
  static int CalculateChecksumLuhn(std::string_view number);

 private:
  // The first start pattern at or after `from`.
  std::optional<std::array<int, 2>> findStartPattern(const BitArray& row, int from = 0);
  // The symbol that begins with `start`, or nullptr.
  std::shared_ptr<Result> decodeFrom(int rowNumber, const BitArray& row, const std::array<int, 2>& start,
                                     const DecodeHintsPtr& hints);
  std::optional<std::array<int, 2>> findEndPattern(const BitArray& row, int offset);
  // The bit string of the first n runs: a narrow run gives one bit, a wide run two; bars are 1s.
  int toPattern(std::span<const int> counters) const;
  // Whether every run is short enough to be one or two modules of the start pattern's size.
  bool runsFitTheModule(std::span<const int> counters) const;

  bool usingCheckDigit_;
  std::string decodeRowResult_;
  std::array<int, 8> counters_{};
  std::int64_t averageCounterWidth_ = 0;  // x 256, set from the start pattern
};

}  // namespace Kodrin::OneD
