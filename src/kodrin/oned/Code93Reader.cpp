// Code 93 reading: start character, module-width classification of each character, termination
// bar, the C and K check characters and the full-ASCII shift pairs.
#include "kodrin/oned/Code93Reader.h"

#include <algorithm>
#include <cstdint>

#include "kodrin/oned/Code39Reader.h"
#include "kodrin/oned/RowResultPoints.h"
#include "kodrin/oned/RunWindow.h"

namespace Kodrin::OneD {

namespace {

// Nine modules per character (bar, space, bar, space, bar, space), most significant bit first, a
// set bit for a bar module: the character table of the Code 93 standard (AIM USS-93), in the
// order of ALPHABET_STRING.
constexpr int CHARACTER_ENCODINGS[48] = {
    0x114, 0x148, 0x144, 0x142, 0x128, 0x124, 0x122, 0x150, 0x112, 0x10A,  // 0-9
    0x1A8, 0x1A4, 0x1A2, 0x194, 0x192, 0x18A, 0x168, 0x164, 0x162, 0x134,  // A-J
    0x11A, 0x158, 0x14C, 0x146, 0x12C, 0x116, 0x1B4, 0x1B2, 0x1AC, 0x1A6,  // K-T
    0x196, 0x19A, 0x16C, 0x166, 0x136, 0x13A,                              // U-Z
    0x12E, 0x1D4, 0x1D2, 0x1CA, 0x16E, 0x176, 0x1AE,                       // - . space $ / + %
    0x126, 0x1DA, 0x1D6, 0x132, 0x15E,                                     // ($) (%) (/) (+) *
};
constexpr int ASTERISK_ENCODING = CHARACTER_ENCODINGS[47];

// Each character is three bars and three spaces of 1 to 4 modules, starting with a bar, and
// all 48 differ.
constexpr bool encodingsWellFormed() {
  for (int i = 0; i < 48; ++i) {
    const int p = CHARACTER_ENCODINGS[i];
    if ((p & 0x100) == 0 || (p & 1) != 0) return false;
    int runs = 1;
    for (int bit = 7; bit >= 0; --bit)
      if (((p >> bit) & 1) != ((p >> (bit + 1)) & 1)) ++runs;
    if (runs != 6) return false;
    for (int j = 0; j < i; ++j)
      if (CHARACTER_ENCODINGS[j] == p) return false;
  }
  return true;
}
static_assert(encodingsWellFormed());

int indexOfEncoding(int pattern) {
  return OneDReader::indexOfPattern(CHARACTER_ENCODINGS, pattern);
}
std::int64_t sumOf(const std::array<int, 6>& counters) {
  return OneDReader::runLengthSum(counters);
}

// The check character at `checkPosition`: the weighted sum of the characters before it, weights
// 1, 2, ... from the right, wrapping to 1 after weightMax, modulo 47.
bool checkOneChecksum(const std::string& result, std::size_t checkPosition, int weightMax) {
  int weight = 1;
  std::int64_t total = 0;
  for (std::size_t i = checkPosition; i-- > 0;) {
    total += weight * static_cast<std::int64_t>(Code93Reader::ALPHABET_STRING.find(result[i]));
    if (++weight > weightMax) weight = 1;
  }
  return result[checkPosition] == Code93Reader::ALPHABET_STRING[static_cast<std::size_t>(total % 47)];
}

// The full-ASCII reading: 'a' to 'd' shift the next character as Code 39's '$', '%', '/', '+' do.
std::optional<std::string> decodeExtended(const std::string& encoded) {
  std::string decoded;
  decoded.reserve(encoded.size());
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    const char c = encoded[i];
    if (c < 'a' || c > 'd') {
      decoded += c;
      continue;
    }
    if (i + 1 >= encoded.size()) return std::nullopt;
    static constexpr char SHIFTS[4] = {'$', '%', '/', '+'};
    auto out = Code39Reader::decodeShiftPair(SHIFTS[c - 'a'], encoded[++i]);
    if (!out) return std::nullopt;
    decoded += *out;
  }
  return decoded;
}

}  // namespace

Code93Reader::Code93Reader() {
  decodeRowResult_.reserve(20);
}

int Code93Reader::toPattern(const std::array<int, 6>& counters) {
  const std::int64_t sum = sumOf(counters);
  if (sum <= 0) return -1;
  int pattern = 0;
  for (std::size_t i = 0; i < counters.size(); ++i) {
    const std::int64_t scaled = std::int64_t{counters[i]} * 256 * 9 / sum;
    std::int64_t width = scaled >> 8;
    if ((scaled & 0xFF) > 0x7F) ++width;
    if (width < 1 || width > 4) return -1;
    for (std::int64_t j = 0; j < width; ++j) pattern = (pattern << 1) | ((i & 1) == 0 ? 1 : 0);
  }
  return pattern;
}

std::optional<std::array<int, 2>> Code93Reader::findAsteriskPattern(const BitArray& row) {
  return findRunWindow(row, row.getNextSet(0), false, counters_,
                       [&](int, int) { return toPattern(counters_) == ASTERISK_ENCODING; });
}

std::shared_ptr<Result> Code93Reader::decodeRow(int rowNumber, const BitArray& row,
                                                const DecodeHintsPtr& hints) {
  auto start = findAsteriskPattern(row);
  if (!start) return nullptr;
  auto& counters = counters_;
  counters = {};
  decodeRowResult_.clear();
  auto& result = decodeRowResult_;

  int nextStart = row.getNextSet((*start)[1]);
  const int end = row.Size();
  int lastStart = nextStart;
  char decodedChar = 0;
  do {
    if (!recordPattern(row, nextStart, counters)) return nullptr;
    const int index = indexOfEncoding(toPattern(counters));
    if (index < 0) return nullptr;
    decodedChar = ALPHABET_STRING[static_cast<std::size_t>(index)];
    result += decodedChar;
    lastStart = nextStart;
    nextStart = row.getNextSet(static_cast<int>(nextStart + sumOf(counters)));
  } while (decodedChar != '*');
  result.pop_back();

  // The termination bar after the stop character.
  const std::int64_t lastPatternSize = sumOf(counters);
  if (nextStart == end || !row.get(nextStart)) return nullptr;
  // The two check characters at least.
  if (result.size() < 2) return nullptr;
  if (!checkOneChecksum(result, result.size() - 2, 20) || !checkOneChecksum(result, result.size() - 1, 15))
    return nullptr;
  result.resize(result.size() - 2);

  auto text = decodeExtended(result);
  if (!text) return nullptr;

  const float left = static_cast<float>(std::int64_t{(*start)[1]} + (*start)[0]) / 2.0f;
  const float right = static_cast<float>(lastStart) + static_cast<float>(lastPatternSize) / 2.0f;
  auto points = rowResultPoints(left, right, rowNumber, hints);
  return std::make_shared<Result>(std::move(*text), std::nullopt, std::move(points), BarcodeFormat::CODE_93);
}

}  // namespace Kodrin::OneD
