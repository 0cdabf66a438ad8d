// The EAN/UPC reading frame: guards with their quiet zones, digit matching, the standard check
// digit, the add-on and the country of the number.
#include "kodrin/oned/UPCEANReader.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "kodrin/core/Errors.h"
#include "kodrin/oned/RunWindow.h"
#include "kodrin/oned/UPCEANTables.h"

namespace Kodrin::OneD {

namespace {

// An add-on is printed 7 to 12 modules after the main symbol. Bars further away are something
// else on the same row (text, a neighbouring label) that happened to read as add-on digits.
constexpr int MAX_ADD_ON_GAP_MODULES = 16;

bool addOnIsNear(const Result& extension, const GuardRange& endRange, Kodrin::BarcodeFormat format) {
  const auto& points = extension.ResultPoints();
  if (!points || points->empty()) return false;
  // The end guard is 3 modules wide, UPC-E's 6.
  const double module =
      static_cast<double>(endRange[1] - endRange[0]) / (format == Kodrin::BarcodeFormat::UPC_E ? 6 : 3);
  // The first point is the middle of the add-on's 4-module start guard.
  const double gap = static_cast<double>(points->front().X()) - endRange[1] - 2 * module;
  return gap <= MAX_ADD_ON_GAP_MODULES * module;
}

}  // namespace

UPCEANReader::UPCEANReader() {
  decodeRowStringBuffer_.reserve(20);
}

std::optional<GuardRange> UPCEANReader::findStartGuardPattern(const BitArray& row, bool quietZoneMayBeCut) {
  int nextStart = 0;
  while (true) {
    std::array<int, 3> counters{};
    auto range = findGuardPattern(row, nextStart, false, UPCEANTables::START_END_PATTERN, counters);
    if (!range) return std::nullopt;
    const int start = (*range)[0];
    nextStart = (*range)[1];
    // A quiet zone at least as wide as the guard itself; a guard too close to the edge is skipped.
    const int quietStart = start - (nextStart - start);
    if (quietStart >= 0 && row.isRange(quietStart, start, false)) return range;
    // A tight crop: white from the row's start, one module (a third of the guard) at least.
    if (quietZoneMayBeCut && quietStart < 0 && 3 * start >= nextStart - start && start > 0 &&
        row.isRange(0, start, false))
      return range;
  }
}

std::optional<GuardRange> UPCEANReader::findGuardPattern(const BitArray& row, int rowOffset, bool whiteFirst,
                                                         std::span<const int> pattern,
                                                         std::span<int> counters) {
  if (counters.size() < pattern.size()) throw IndexOutOfRangeException();
  const auto window = counters.first(pattern.size());
  const int from = whiteFirst ? row.getNextUnset(rowOffset) : row.getNextSet(rowOffset);
  return findRunWindow(row, from, whiteFirst, window, [&](int, int) {
    return patternMatchVariance(window, pattern, MAX_INDIVIDUAL_VARIANCE) < MAX_AVG_VARIANCE;
  });
}

int UPCEANReader::decodeDigits(const BitArray& row, int rowOffset, int count, bool withG, std::string& result,
                               int& lgPatternFound) {
  const int end = row.Size();
  for (int x = 0; x < count && rowOffset < end; ++x) {
    auto bestMatch = withG
                         ? decodeDigit(row, decodeMiddleCounters_, rowOffset, UPCEANTables::L_AND_G_PATTERNS)
                         : decodeDigit(row, decodeMiddleCounters_, rowOffset, UPCEANTables::L_PATTERNS);
    if (!bestMatch) return -1;
    result += static_cast<char>('0' + *bestMatch % 10);
    rowOffset += widthOf(decodeMiddleCounters_);
    if (*bestMatch >= 10) lgPatternFound |= 1 << (count - 1 - x);
  }
  return rowOffset;
}

bool UPCEANReader::checkStandardUPCEANChecksum(std::string_view s) {
  return UPCEANTables::checkStandardUPCEANChecksum(s);
}

bool UPCEANReader::checkChecksum(std::string_view s) const {
  return checkStandardUPCEANChecksum(s);
}

std::optional<GuardRange> UPCEANReader::decodeEnd(const BitArray& row, int endStart) const {
  std::array<int, 3> counters{};
  return findGuardPattern(row, endStart, false, UPCEANTables::START_END_PATTERN, counters);
}

std::shared_ptr<Result> UPCEANReader::decodeRow(int rowNumber, const BitArray& row,
                                                const DecodeHintsPtr& hints) {
  auto start = findStartGuardPattern(row, quietZonesMayBeCut_);
  if (!start) return nullptr;
  return decodeRow(rowNumber, row, *start, hints);
}

std::shared_ptr<Result> UPCEANReader::decodeRow(int rowNumber, const BitArray& row,
                                                const GuardRange& startGuardRange,
                                                const DecodeHintsPtr& hints) {
  const ResultPointCallback* callback =
      hints ? hints->get<ResultPointCallback>(DecodeHintType::NEED_RESULT_POINT_CALLBACK) : nullptr;
  if (callback && !*callback) callback = nullptr;
  const auto y = static_cast<float>(rowNumber);
  // In 64 bits: two row positions may sum past the int range on a very wide row.
  auto middleOf = [](const GuardRange& r) { return static_cast<float>(std::int64_t{r[0]} + r[1]) / 2.0f; };
  if (callback) (*callback)(ResultPoint(middleOf(startGuardRange), y));

  decodeRowStringBuffer_.clear();
  const int endStart = decodeMiddle(row, startGuardRange, decodeRowStringBuffer_);
  if (endStart < 0) return nullptr;
  if (callback) (*callback)(ResultPoint(static_cast<float>(endStart), y));

  auto endRange = decodeEnd(row, endStart);
  if (!endRange) return nullptr;
  if (callback) (*callback)(ResultPoint(middleOf(*endRange), y));

  // A trailing quiet zone at least as wide as the end guard.
  const int end = (*endRange)[1];
  const std::int64_t quietEnd = std::int64_t{end} + (end - (*endRange)[0]);
  bool endQuietZoneCut = false;
  if (quietEnd >= row.Size() || !row.isRange(end, static_cast<int>(quietEnd), false)) {
    endQuietZoneCut = true;
    // A tight crop: white to the row's end, one module at least (the end guard is 3 modules
    // wide, UPC-E's 6).
    const int left = row.Size() - end;
    const int guardModules = BarcodeFormat() == Kodrin::BarcodeFormat::UPC_E ? 6 : 3;
    if (!quietZonesMayBeCut_ || quietEnd < row.Size() || guardModules * left < end - (*endRange)[0] ||
        !row.isRange(end, row.Size(), false))
      return nullptr;
  }

  const std::string& text = decodeRowStringBuffer_;
  if (text.size() < 8 || !checkChecksum(text)) return nullptr;
  if (endQuietZoneCut && BarcodeFormat() == Kodrin::BarcodeFormat::UPC_E && mayBeACutEan13(text))
    return nullptr;

  const Kodrin::BarcodeFormat format = BarcodeFormat();
  ResultPoints points{ResultPoint(middleOf(startGuardRange), y), ResultPoint(middleOf(*endRange), y)};
  auto result = std::make_shared<Result>(text, std::nullopt, std::move(points), format);

  auto extension = extensionReader_.decodeRow(rowNumber, row, end);
  if (extension && !addOnIsNear(*extension, *endRange, format)) extension = nullptr;
  if (extension) {
    result->putMetadata(ResultMetadataType::UPC_EAN_EXTENSION, *extension->Text());
    result->putAllMetadata(extension->ResultMetadata());
    result->addResultPoints(extension->ResultPoints());
    // Only consulted when an add-on was read: a symbol without one is always returned.
    if (const auto* allowed =
            hints ? hints->get<std::vector<int>>(DecodeHintType::ALLOWED_EAN_EXTENSIONS) : nullptr) {
      const int length = static_cast<int>(extension->Text()->size());
      if (std::find(allowed->begin(), allowed->end(), length) == allowed->end()) return nullptr;
    }
  }

  if (format == Kodrin::BarcodeFormat::EAN_13 || format == Kodrin::BarcodeFormat::UPC_A) {
    if (auto country = eanManSupport_.lookupCountryIdentifier(text))
      result->putMetadata(ResultMetadataType::POSSIBLE_COUNTRY, *country);
  }
  return result;
}

}  // namespace Kodrin::OneD
