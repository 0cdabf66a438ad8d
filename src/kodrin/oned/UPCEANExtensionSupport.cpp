// Reading of the EAN/UPC add-ons and the metadata they carry.
#include "kodrin/oned/UPCEANExtensionSupport.h"

#include <algorithm>
#include <cstdint>

#include "kodrin/oned/UPCEANReader.h"
#include "kodrin/oned/UPCEANTables.h"

namespace Kodrin::OneD {

namespace {

using namespace UPCEANTables;

// The parity of the five digits of a 5-digit add-on (bit 4 = first digit, set = G) that encodes
// each check digit 0..9 (the add-on annex of ISO/IEC 15420).
constexpr int CHECK_DIGIT_ENCODINGS[10] = {0x18, 0x14, 0x12, 0x11, 0x0C, 0x06, 0x03, 0x0A, 0x09, 0x05};

// Reads `count` L/G digits from rowOffset, each but the last followed by a one-module separator
// (space, bar). Appends the digits and sets bit (count - 1 - x) of `parity` for a G digit x.
// The row offset after the last digit, or -1.
int readAddOnDigits(const BitArray& row, std::array<int, 4>& counters, int rowOffset, int count,
                    std::string& text, int& parity) {
  parity = 0;
  const int end = row.Size();
  for (int x = 0; x < count && rowOffset < end; ++x) {
    auto bestMatch = UPCEANReader::decodeDigit(row, counters, rowOffset, L_AND_G_PATTERNS);
    if (!bestMatch) return -1;
    text += static_cast<char>('0' + *bestMatch % 10);
    for (int c : counters) rowOffset += c;
    if (*bestMatch >= 10) parity |= 1 << (count - 1 - x);
    if (x != count - 1) {
      rowOffset = row.getNextSet(rowOffset);
      rowOffset = row.getNextUnset(rowOffset);
    }
  }
  return static_cast<int>(text.size()) == count ? rowOffset : -1;
}

std::shared_ptr<Result> addOnResult(int rowNumber, const std::array<int, 2>& range, int end,
                                    const std::string& text) {
  const auto y = static_cast<float>(rowNumber);
  ResultPoints points{ResultPoint(static_cast<float>(std::int64_t{range[0]} + range[1]) / 2.0f, y),
                      ResultPoint(static_cast<float>(end), y)};
  auto result =
      std::make_shared<Result>(text, std::nullopt, std::move(points), BarcodeFormat::UPC_EAN_EXTENSION);
  if (auto metadata = UPCEANExtension5Support::parseExtensionString(text)) result->putAllMetadata(metadata);
  return result;
}

}  // namespace

int UPCEANExtension2Support::decodeMiddle(const BitArray& row, const std::array<int, 2>& startRange,
                                          std::string& result) {
  int parity = 0;
  const int end = readAddOnDigits(row, decodeMiddleCounters_, startRange[1], 2, result, parity);
  if (end < 0) return -1;
  const int value = (result[0] - '0') * 10 + (result[1] - '0');
  if (value % 4 != parity) return -1;
  // Light after the second digit, three modules at least: the first two digits of a 5-digit
  // add-on, read with a bar lost, would otherwise pass as a 2-digit one (its parity check holds
  // for one in four digit pairs). The next digit of a 5-digit add-on follows after one module.
  const int digitWidth = end - startRange[1];  // two digits and a separator: 16 modules
  const std::int64_t quietEnd = std::int64_t{end} + (3 * std::int64_t{digitWidth} + 15) / 16;
  if (row.getNextSet(end) < std::min<std::int64_t>(quietEnd, row.Size())) return -1;
  return end;
}

std::shared_ptr<Result> UPCEANExtension2Support::decodeRow(int rowNumber, const BitArray& row,
                                                           const std::array<int, 2>& extensionStartRange) {
  decodeRowStringBuffer_.clear();
  const int end = decodeMiddle(row, extensionStartRange, decodeRowStringBuffer_);
  if (end < 0) return nullptr;
  return addOnResult(rowNumber, extensionStartRange, end, decodeRowStringBuffer_);
}

int UPCEANExtension5Support::decodeMiddle(const BitArray& row, const std::array<int, 2>& startRange,
                                          std::string& result) {
  int parity = 0;
  const int end = readAddOnDigits(row, decodeMiddleCounters_, startRange[1], 5, result, parity);
  if (end < 0) return -1;
  int checkDigit = -1;
  for (int d = 0; d < 10; ++d)
    if (CHECK_DIGIT_ENCODINGS[d] == parity) checkDigit = d;
  if (checkDigit < 0 || extensionChecksum(result) != checkDigit) return -1;
  return end;
}

std::shared_ptr<Result> UPCEANExtension5Support::decodeRow(int rowNumber, const BitArray& row,
                                                           const std::array<int, 2>& extensionStartRange) {
  decodeRowStringBuffer_.clear();
  const int end = decodeMiddle(row, extensionStartRange, decodeRowStringBuffer_);
  if (end < 0) return nullptr;
  return addOnResult(rowNumber, extensionStartRange, end, decodeRowStringBuffer_);
}

int UPCEANExtension5Support::extensionChecksum(const std::string& s) {
  const int length = static_cast<int>(s.size());
  int sum = 0;
  for (int i = length - 2; i >= 0; i -= 2) sum += s[static_cast<std::size_t>(i)] - '0';
  sum *= 3;
  for (int i = length - 1; i >= 0; i -= 2) sum += s[static_cast<std::size_t>(i)] - '0';
  sum *= 3;
  return sum % 10;
}

std::shared_ptr<ResultMetadata> UPCEANExtension5Support::parseExtensionString(const std::string& raw) {
  std::shared_ptr<ResultMetadata> metadata;
  if (raw.size() == 2) {
    metadata = std::make_shared<ResultMetadata>();
    (*metadata)[ResultMetadataType::ISSUE_NUMBER] = (raw[0] - '0') * 10 + (raw[1] - '0');
  } else if (raw.size() == 5) {
    if (auto price = parseExtension5String(raw)) {
      metadata = std::make_shared<ResultMetadata>();
      (*metadata)[ResultMetadataType::SUGGESTED_PRICE] = *price;
    }
  }
  return metadata;
}

std::optional<std::string> UPCEANExtension5Support::parseExtension5String(const std::string& raw) {
  if (raw.size() != 5) return std::nullopt;
  std::string currency;
  switch (raw[0]) {
    case '0':
      currency = "\u00A3";
      break;
    case '5':
      currency = "$";
      break;
    case '9':
      if (raw == "90000") return std::nullopt;  // no suggested price
      if (raw == "99991") return "0.00";        // a complimentary copy
      if (raw == "99990") return "Used";
      break;
    default:
      break;
  }
  const int amount = std::stoi(raw.substr(1));
  const int hundredths = amount % 100;
  return currency + std::to_string(amount / 100) + "." + (hundredths < 10 ? "0" : "") +
         std::to_string(hundredths);
}

std::shared_ptr<Result> UPCEANExtensionSupport::decodeRow(int rowNumber, const BitArray& row, int rowOffset) {
  std::array<int, 3> counters{};
  auto range = UPCEANReader::findGuardPattern(row, rowOffset, false, EXTENSION_START_PATTERN, counters);
  if (!range) return nullptr;
  if (auto result = fiveSupport_.decodeRow(rowNumber, row, *range)) return result;
  return twoSupport_.decodeRow(rowNumber, row, *range);
}

}  // namespace Kodrin::OneD
