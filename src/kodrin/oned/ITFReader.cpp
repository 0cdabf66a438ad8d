// Interleaved 2 of 5 reading: start and end guards with quiet zones of ten narrow modules, digit
// pairs and the allowed lengths.
#include "kodrin/oned/ITFReader.h"

#include <algorithm>
#include <cstdint>

#include "kodrin/oned/ITFTables.h"
#include "kodrin/oned/RowResultPoints.h"
#include "kodrin/oned/RunWindow.h"

namespace Kodrin::OneD {

using namespace ITFTables;

ITFReader::ITFReader() {
  decodeRowResult_.reserve(20);
}

std::optional<std::array<int, 2>> ITFReader::findGuardPattern(const BitArray& row, int rowOffset,
                                                              std::span<const int> pattern,
                                                              std::span<int> counters) {
  const auto window = counters.first(pattern.size());
  return findRunWindow(row, rowOffset, false, window, [&](int, int) {
    return patternMatchVariance(window, pattern, MAX_INDIVIDUAL_VARIANCE) < MAX_AVG_VARIANCE;
  });
}

bool ITFReader::validateQuietZone(const BitArray& row, int startPattern) const {
  // Ten narrow modules of white before the guard, or as many as there are up to the row's edge.
  std::int64_t quietCount = std::min<std::int64_t>(std::int64_t{narrowLineWidth_} * 10, startPattern);
  for (int i = startPattern - 1; quietCount > 0 && i >= 0; --i) {
    if (row.get(i)) break;
    --quietCount;
  }
  return quietCount == 0;
}

std::optional<std::array<int, 2>> ITFReader::decodeStart(const BitArray& row) {
  const int endStart = row.getNextSet(0);
  if (endStart >= row.Size()) return std::nullopt;
  std::array<int, 4> counters{};
  auto startPattern = findGuardPattern(row, endStart, START_PATTERN, counters);
  if (!startPattern) return std::nullopt;
  narrowLineWidth_ = ((*startPattern)[1] - (*startPattern)[0]) / 4;
  if (!validateQuietZone(row, (*startPattern)[0])) return std::nullopt;
  return startPattern;
}

std::optional<std::array<int, 2>> ITFReader::decodeEnd(const BitArray& row) {
  // The end guard read from the right is a start guard of its own: search a reversed copy, so the
  // caller's row is never changed.
  reversedRow_ = row;
  reversedRow_.reverse();
  const int endStart = reversedRow_.getNextSet(0);
  if (endStart >= reversedRow_.Size()) return std::nullopt;
  std::array<int, 3> counters{};
  auto endPattern = findGuardPattern(reversedRow_, endStart, END_PATTERN_REVERSED, counters);
  if (!endPattern || !validateQuietZone(reversedRow_, (*endPattern)[0])) return std::nullopt;
  const int size = row.Size();
  return std::array<int, 2>{size - (*endPattern)[1], size - (*endPattern)[0]};
}

std::optional<int> ITFReader::decodeDigit(std::span<const int> counters) {
  return matchPattern(counters, PATTERNS, MAX_AVG_VARIANCE, MAX_INDIVIDUAL_VARIANCE);
}

bool ITFReader::decodeMiddle(const BitArray& row, int payloadStart, int payloadEnd, std::string& result) {
  // Ten runs hold two digits: the bars the first, the spaces the second.
  std::array<int, 10> counterDigitPair{};
  std::array<int, 5> counterBlack{};
  std::array<int, 5> counterWhite{};
  while (payloadStart < payloadEnd) {
    if (!recordPattern(row, payloadStart, counterDigitPair)) return false;
    for (std::size_t k = 0; k < 5; ++k) {
      counterBlack[k] = counterDigitPair[2 * k];
      counterWhite[k] = counterDigitPair[2 * k + 1];
    }
    auto first = decodeDigit(counterBlack);
    if (!first) return false;
    auto second = decodeDigit(counterWhite);
    if (!second) return false;
    result += static_cast<char>('0' + *first);
    result += static_cast<char>('0' + *second);
    std::int64_t advance = 0;
    for (int c : counterDigitPair) advance += c;
    payloadStart = static_cast<int>(payloadStart + advance);  // the ten runs lie inside the row
  }
  return true;
}

std::shared_ptr<Result> ITFReader::decodeRow(int rowNumber, const BitArray& row,
                                             const DecodeHintsPtr& hints) {
  auto startRange = decodeStart(row);
  if (!startRange) return nullptr;
  auto endRange = decodeEnd(row);
  if (!endRange) return nullptr;

  decodeRowResult_.clear();
  if (!decodeMiddle(row, (*startRange)[1], (*endRange)[0], decodeRowResult_)) return nullptr;
  // Guards that overlap leave no digits: nothing was read, whatever lengths are allowed.
  if (decodeRowResult_.empty()) return nullptr;

  const std::vector<int>* allowedLengths =
      hints ? hints->get<std::vector<int>>(DecodeHintType::ALLOWED_LENGTHS) : nullptr;
  std::span<const int> allowed = DEFAULT_ALLOWED_LENGTHS;
  int maxAllowedLength = LARGEST_DEFAULT_ALLOWED_LENGTH;
  if (allowedLengths) {
    allowed = *allowedLengths;
    maxAllowedLength = 0;
  }
  // Any length of 15 or more is accepted: a misread that long is unlikely to pass the guards.
  const int length = static_cast<int>(decodeRowResult_.size());
  bool lengthOK = false;
  for (int allowedLength : allowed) {
    if (length == allowedLength) {
      lengthOK = true;
      break;
    }
    maxAllowedLength = std::max(maxAllowedLength, allowedLength);
  }
  if (!lengthOK && length > maxAllowedLength) lengthOK = true;
  if (!lengthOK && length < 15) return nullptr;

  auto points = rowResultPoints(static_cast<float>((*startRange)[1]), static_cast<float>((*endRange)[0]),
                                rowNumber, hints);
  return std::make_shared<Result>(decodeRowResult_, std::nullopt, std::move(points), BarcodeFormat::ITF);
}

}  // namespace Kodrin::OneD
