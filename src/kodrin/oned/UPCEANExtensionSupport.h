// The 2- and 5-digit EAN/UPC add-ons read to the right of a main symbol: the issue number of a
// periodical and the suggested retail price of a book.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "kodrin/core/BitArray.h"
#include "kodrin/core/Result.h"

namespace Kodrin::OneD {

// The 2-digit add-on; its parity encodes the number modulo 4.
class UPCEANExtension2Support {
 public:
  // extensionStartRange: the add-on start guard.
  std::shared_ptr<Result> decodeRow(int rowNumber, const BitArray& row,
                                    const std::array<int, 2>& extensionStartRange);

 private:
  int decodeMiddle(const BitArray& row, const std::array<int, 2>& startRange, std::string& result);

  std::array<int, 4> decodeMiddleCounters_{};
  std::string decodeRowStringBuffer_;
};

// The 5-digit add-on; its parity encodes a check digit over the five digits.
class UPCEANExtension5Support {
 public:
  std::shared_ptr<Result> decodeRow(int rowNumber, const BitArray& row,
                                    const std::array<int, 2>& extensionStartRange);

  // ISSUE_NUMBER (2 digits) or SUGGESTED_PRICE (5 digits); nullptr when the text carries none.
  static std::shared_ptr<ResultMetadata> parseExtensionString(const std::string& raw);
  // The price a 5-digit add-on states ("$24.95", "Used", ...), nullopt for "90000" (no price).
  static std::optional<std::string> parseExtension5String(const std::string& raw);
  // The check digit the parity pattern of a 5-digit add-on must encode.
  static int extensionChecksum(const std::string& s);

 private:
  int decodeMiddle(const BitArray& row, const std::array<int, 2>& startRange, std::string& result);

  std::array<int, 4> decodeMiddleCounters_{};
  std::string decodeRowStringBuffer_;
};

class UPCEANExtensionSupport {
 public:
  // The add-on whose start guard is the first one found from rowOffset: five digits if they read,
  // else two; nullptr when neither does.
  std::shared_ptr<Result> decodeRow(int rowNumber, const BitArray& row, int rowOffset);

 private:
  UPCEANExtension2Support twoSupport_;
  UPCEANExtension5Support fiveSupport_;
};

}  // namespace Kodrin::OneD
