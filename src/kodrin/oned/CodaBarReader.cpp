// Codabar reading: every run of the row is recorded once, characters are classified by the
// narrow/wide thresholds of their own bars and spaces, and the whole symbol is validated against
// the mean narrow and wide widths.
#include "kodrin/oned/CodaBarReader.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>

#include "kodrin/oned/CodaBarTables.h"
#include "kodrin/oned/RowResultPoints.h"

namespace Kodrin::OneD {

using namespace CodaBarTables;

namespace {

bool isStartEnd(char c) {
  return std::find(std::begin(STARTEND_ENCODING), std::end(STARTEND_ENCODING), c) !=
         std::end(STARTEND_ENCODING);
}

}  // namespace

CodaBarReader::CodaBarReader() : counters_(80) {
  decodeRowResult_.reserve(20);
}

std::int64_t CodaBarReader::runsSum(int from, int count) const {
  std::int64_t sum = 0;
  for (int i = from; i < from + count; ++i) sum += counters_[static_cast<std::size_t>(i)];
  return sum;
}

bool CodaBarReader::setCounters(const BitArray& row) {
  counterLength_ = 0;
  const int end = row.Size();
  int i = row.getNextUnset(0);
  if (i >= end) return false;
  bool isWhite = true;
  // One entry per run; the row has at most as many runs as pixels, so the list stays bounded.
  while (i < end) {
    const int next = std::min(end, isWhite ? row.getNextSet(i) : row.getNextUnset(i));
    if (static_cast<std::size_t>(counterLength_) >= counters_.size()) counters_.resize(counters_.size() * 2);
    counters_[static_cast<std::size_t>(counterLength_++)] = next - i;
    i = next;
    isWhite = !isWhite;
  }
  return true;
}

int CodaBarReader::toNarrowWidePattern(int position) const {
  // Seven runs from position must be recorded (position + 7 is the gap after the character).
  if (position < 0 || position >= counterLength_ - 7) return -1;
  const int* runs = counters_.data() + position;

  int maxBar = 0, minBar = INT_MAX;
  for (int j = 0; j < 7; j += 2) {
    minBar = std::min(minBar, runs[j]);
    maxBar = std::max(maxBar, runs[j]);
  }
  const int thresholdBar = static_cast<int>((std::int64_t{minBar} + maxBar) / 2);
  int maxSpace = 0, minSpace = INT_MAX;
  for (int j = 1; j < 7; j += 2) {
    minSpace = std::min(minSpace, runs[j]);
    maxSpace = std::max(maxSpace, runs[j]);
  }
  const int thresholdSpace = static_cast<int>((std::int64_t{minSpace} + maxSpace) / 2);

  int pattern = 0;
  for (int i = 0; i < 7; ++i) {
    const int threshold = (i & 1) == 0 ? thresholdBar : thresholdSpace;
    if (runs[i] > threshold) pattern |= 1 << (6 - i);
  }
  for (int i = 0; i < 20; ++i)
    if (CHARACTER_ENCODINGS[i] == pattern) return i;
  return -1;
}

int CodaBarReader::findStartPattern() const {
  for (int i = 1; i < counterLength_; i += 2) {
    const int charOffset = toNarrowWidePattern(i);
    if (charOffset < 0 || !isStartEnd(ALPHABET_STRING[static_cast<std::size_t>(charOffset)])) continue;
    // The white before the start character must be at least half its width, unless it is the
    // row's first run.
    if (i == 1 || std::int64_t{counters_[static_cast<std::size_t>(i - 1)]} * 2 >= runsSum(i, 7)) return i;
  }
  return -1;
}

bool CodaBarReader::validatePattern(int start) const {
  // Per category (narrow bar, narrow space, wide bar, wide space) the summed widths and counts.
  std::array<std::int64_t, 4> sizes{};
  std::array<std::int64_t, 4> counts{};
  const std::size_t characters = decodeRowResult_.size();
  int pos = start;
  for (std::size_t i = 0; i < characters; ++i, pos += 8) {
    int pattern = CHARACTER_ENCODINGS[static_cast<unsigned char>(decodeRowResult_[i])];
    for (int j = 6; j >= 0; --j, pattern >>= 1) {
      const int category = (j & 1) + (pattern & 1) * 2;
      sizes[static_cast<std::size_t>(category)] += counters_[static_cast<std::size_t>(pos + j)];
      ++counts[static_cast<std::size_t>(category)];
    }
  }

  // Bounds in fixed point (x 256): narrow up to the midpoint between the narrow and wide means,
  // wide from there up to twice the wide mean and a half.
  std::array<std::int64_t, 4> mins{};
  std::array<std::int64_t, 4> maxes{};
  for (std::size_t i = 0; i < 2; ++i) {
    if (counts[i] == 0 || counts[i + 2] == 0) return false;
    mins[i] = 0;
    mins[i + 2] = ((sizes[i] << INTEGER_MATH_SHIFT) / counts[i] +
                   (sizes[i + 2] << INTEGER_MATH_SHIFT) / counts[i + 2]) /
                  2;
    maxes[i] = mins[i + 2];
    maxes[i + 2] = (sizes[i + 2] * MAX_ACCEPTABLE + PADDING) / counts[i + 2];
  }

  pos = start;
  for (std::size_t i = 0; i < characters; ++i, pos += 8) {
    int pattern = CHARACTER_ENCODINGS[static_cast<unsigned char>(decodeRowResult_[i])];
    for (int j = 6; j >= 0; --j, pattern >>= 1) {
      const auto category = static_cast<std::size_t>((j & 1) + (pattern & 1) * 2);
      const std::int64_t size = std::int64_t{counters_[static_cast<std::size_t>(pos + j)]}
                                << INTEGER_MATH_SHIFT;
      if (size < mins[category] || size > maxes[category]) return false;
    }
  }
  return true;
}

std::shared_ptr<Result> CodaBarReader::decodeRow(int rowNumber, const BitArray& row,
                                                 const DecodeHintsPtr& hints) {
  decodeRowResult_.clear();
  if (!setCounters(row)) return nullptr;
  const int startOffset = findStartPattern();
  if (startOffset < 0) return nullptr;

  int nextStart = startOffset;
  do {
    const int charOffset = toNarrowWidePattern(nextStart);
    if (charOffset < 0) return nullptr;
    // Stored as the index for now; validatePattern needs the patterns.
    decodeRowResult_ += static_cast<char>(charOffset);
    nextStart += 8;
    if (decodeRowResult_.size() > 1 && isStartEnd(ALPHABET_STRING[static_cast<std::size_t>(charOffset)]))
      break;
  } while (nextStart < counterLength_);
  // toNarrowWidePattern read runs up to nextStart - 1, so that index is in range.

  // Half the last character's width of white after it, unless the row ends there.
  const std::int64_t trailingWhitespace = counters_[static_cast<std::size_t>(nextStart - 1)];
  const std::int64_t lastPatternSize = runsSum(nextStart - 8, 7);
  if (nextStart < counterLength_ && trailingWhitespace * 2 < lastPatternSize) return nullptr;

  if (!validatePattern(startOffset)) return nullptr;

  for (char& c : decodeRowResult_) c = ALPHABET_STRING[static_cast<unsigned char>(c)];
  if (!isStartEnd(decodeRowResult_.front()) || !isStartEnd(decodeRowResult_.back())) return nullptr;
  if (decodeRowResult_.size() <= static_cast<std::size_t>(MIN_CHARACTER_LENGTH)) return nullptr;

  std::string text = decodeRowResult_;
  if (!hints || !hints->has(DecodeHintType::RETURN_CODABAR_START_END)) text = text.substr(1, text.size() - 2);

  const std::int64_t left = runsSum(0, startOffset);
  const std::int64_t right = left + runsSum(startOffset, nextStart - 1 - startOffset);
  auto points = rowResultPoints(static_cast<float>(left), static_cast<float>(right), rowNumber, hints);
  return std::make_shared<Result>(std::move(text), std::nullopt, std::move(points), BarcodeFormat::CODABAR);
}

}  // namespace Kodrin::OneD
