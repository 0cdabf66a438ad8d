// UPCEANReader: the frame shared by the EAN-13, EAN-8, UPC-A and UPC-E readers: start guard with
// its quiet zone, the symbology's digits, end guard with its quiet zone, check digit, and a 2- or
// 5-digit add-on to the right.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "kodrin/oned/EANManufacturerOrgSupport.h"
#include "kodrin/oned/OneDReader.h"
#include "kodrin/oned/UPCEANExtensionSupport.h"

namespace Kodrin::OneD {

// [start, end) of a guard pattern on a row.
using GuardRange = std::array<int, 2>;

class UPCEANReader : public OneDReader {
 public:
  // 0.48 and 0.7 of the scale factor.
  static constexpr int MAX_AVG_VARIANCE = PATTERN_MATCH_RESULT_SCALE_FACTOR * 48 / 100;
  static constexpr int MAX_INDIVIDUAL_VARIANCE = PATTERN_MATCH_RESULT_SCALE_FACTOR * 70 / 100;

  // Finds the start guard, then reads the rest of the symbol from there.
  std::shared_ptr<Result> decodeRow(int rowNumber, const BitArray& row, const DecodeHintsPtr& hints) override;
  // Reads the symbol whose start guard is startGuardRange (found once for all EAN/UPC readers).
  virtual std::shared_ptr<Result> decodeRow(int rowNumber, const BitArray& row,
                                            const GuardRange& startGuardRange, const DecodeHintsPtr& hints);

  virtual bool checkChecksum(std::string_view s) const;
  // The end guard, searched from endStart.
  virtual std::optional<GuardRange> decodeEnd(const BitArray& row, int endStart) const;
  virtual Kodrin::BarcodeFormat BarcodeFormat() const = 0;
  // Appends the digits between the guards to `result`; the row offset after the last digit, or -1.
  virtual int decodeMiddle(const BitArray& row, const GuardRange& startRange, std::string& result) = 0;

  // The first start guard (bar first) with a white quiet zone before it at least as wide as itself.
  // With quietZoneMayBeCut, a guard whose quiet zone runs into the row's start is taken too, when
  // at least one module of white lies before it.
  static std::optional<GuardRange> findStartGuardPattern(const BitArray& row, bool quietZoneMayBeCut = false);
  void setQuietZonesMayBeCut(bool mayBeCut) override { quietZonesMayBeCut_ = mayBeCut; }
  // The first place from rowOffset where the runs match `pattern` (whiteFirst: the first run is a
  // space). `counters` must hold pattern.size() zeroes; it is the scratch of the search.
  static std::optional<GuardRange> findGuardPattern(const BitArray& row, int rowOffset, bool whiteFirst,
                                                    std::span<const int> pattern, std::span<int> counters);
  // The index of the pattern that best matches the four runs at rowOffset (filled into counters).
  template <std::size_t N>
  static std::optional<int> decodeDigit(const BitArray& row, std::array<int, 4>& counters, int rowOffset,
                                        const int (&patterns)[N][4]) {
    if (!recordPattern(row, rowOffset, counters)) return std::nullopt;
    return matchPattern(counters, patterns, MAX_AVG_VARIANCE, MAX_INDIVIDUAL_VARIANCE);
  }
  static bool checkStandardUPCEANChecksum(std::string_view s);
  // Whether a UPC-E text may be the left half of an EAN-13 or UPC-A cut short after its middle
  // guard: that half, its guards and the next bar are a UPC-E bar for bar, and the parities of an
  // EAN-13's first six digits always read as number system 1.
  static bool mayBeACutEan13(std::string_view upcE) noexcept { return !upcE.empty() && upcE[0] == '1'; }

 protected:
  UPCEANReader();

  // The sum of the four runs a digit was read from (each is at most the row width, so the sum fits).
  static int widthOf(const std::array<int, 4>& counters) {
    return counters[0] + counters[1] + counters[2] + counters[3];
  }

  // Reads `count` digits from rowOffset, L only or L and G (withG), appending them to result and
  // setting bit (count - 1 - x) of lgPatternFound for a G digit x. The offset after the last
  // digit, or -1 when one does not read.
  int decodeDigits(const BitArray& row, int rowOffset, int count, bool withG, std::string& result,
                   int& lgPatternFound);

  std::array<int, 4> decodeMiddleCounters_{};

 private:
  bool quietZonesMayBeCut_ = false;
  std::string decodeRowStringBuffer_;
  UPCEANExtensionSupport extensionReader_;
  EANManufacturerOrgSupport eanManSupport_;
};

}  // namespace Kodrin::OneD
