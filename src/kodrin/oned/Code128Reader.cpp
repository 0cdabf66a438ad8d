// Code 128 reading: start search with quiet zone, character matching, code sets A/B/C with Shift,
// FNC1 (GS1) and FNC4 (extended Latin-1), modulo-103 check and trailing quiet zone.
#include "kodrin/oned/Code128Reader.h"

#include <algorithm>
#include <string>

#include "kodrin/core/Utf8.h"
#include "kodrin/oned/RowResultPoints.h"

namespace Kodrin::OneD {

// Bar/space module widths from the Code 128 standard (ISO/IEC 15417, table 1), one line per
// code value; the stop character 106 carries its final bar as a seventh width.
namespace {
constexpr std::array<std::array<int, 7>, 107> PATTERNS = {{
    {2, 1, 2, 2, 2, 2}, {2, 2, 2, 1, 2, 2}, {2, 2, 2, 2, 2, 1}, {1, 2, 1, 2, 2, 3},  //   0-3
    {1, 2, 1, 3, 2, 2}, {1, 3, 1, 2, 2, 2}, {1, 2, 2, 2, 1, 3}, {1, 2, 2, 3, 1, 2},  //   4-7
    {1, 3, 2, 2, 1, 2}, {2, 2, 1, 2, 1, 3}, {2, 2, 1, 3, 1, 2}, {2, 3, 1, 2, 1, 2},  //   8-11
    {1, 1, 2, 2, 3, 2}, {1, 2, 2, 1, 3, 2}, {1, 2, 2, 2, 3, 1}, {1, 1, 3, 2, 2, 2},  //  12-15
    {1, 2, 3, 1, 2, 2}, {1, 2, 3, 2, 2, 1}, {2, 2, 3, 2, 1, 1}, {2, 2, 1, 1, 3, 2},  //  16-19
    {2, 2, 1, 2, 3, 1}, {2, 1, 3, 2, 1, 2}, {2, 2, 3, 1, 1, 2}, {3, 1, 2, 1, 3, 1},  //  20-23
    {3, 1, 1, 2, 2, 2}, {3, 2, 1, 1, 2, 2}, {3, 2, 1, 2, 2, 1}, {3, 1, 2, 2, 1, 2},  //  24-27
    {3, 2, 2, 1, 1, 2}, {3, 2, 2, 2, 1, 1}, {2, 1, 2, 1, 2, 3}, {2, 1, 2, 3, 2, 1},  //  28-31
    {2, 3, 2, 1, 2, 1}, {1, 1, 1, 3, 2, 3}, {1, 3, 1, 1, 2, 3}, {1, 3, 1, 3, 2, 1},  //  32-35
    {1, 1, 2, 3, 1, 3}, {1, 3, 2, 1, 1, 3}, {1, 3, 2, 3, 1, 1}, {2, 1, 1, 3, 1, 3},  //  36-39
    {2, 3, 1, 1, 1, 3}, {2, 3, 1, 3, 1, 1}, {1, 1, 2, 1, 3, 3}, {1, 1, 2, 3, 3, 1},  //  40-43
    {1, 3, 2, 1, 3, 1}, {1, 1, 3, 1, 2, 3}, {1, 1, 3, 3, 2, 1}, {1, 3, 3, 1, 2, 1},  //  44-47
    {3, 1, 3, 1, 2, 1}, {2, 1, 1, 3, 3, 1}, {2, 3, 1, 1, 3, 1}, {2, 1, 3, 1, 1, 3},  //  48-51
    {2, 1, 3, 3, 1, 1}, {2, 1, 3, 1, 3, 1}, {3, 1, 1, 1, 2, 3}, {3, 1, 1, 3, 2, 1},  //  52-55
    {3, 3, 1, 1, 2, 1}, {3, 1, 2, 1, 1, 3}, {3, 1, 2, 3, 1, 1}, {3, 3, 2, 1, 1, 1},  //  56-59
    {3, 1, 4, 1, 1, 1}, {2, 2, 1, 4, 1, 1}, {4, 3, 1, 1, 1, 1}, {1, 1, 1, 2, 2, 4},  //  60-63
    {1, 1, 1, 4, 2, 2}, {1, 2, 1, 1, 2, 4}, {1, 2, 1, 4, 2, 1}, {1, 4, 1, 1, 2, 2},  //  64-67
    {1, 4, 1, 2, 2, 1}, {1, 1, 2, 2, 1, 4}, {1, 1, 2, 4, 1, 2}, {1, 2, 2, 1, 1, 4},  //  68-71
    {1, 2, 2, 4, 1, 1}, {1, 4, 2, 1, 1, 2}, {1, 4, 2, 2, 1, 1}, {2, 4, 1, 2, 1, 1},  //  72-75
    {2, 2, 1, 1, 1, 4}, {4, 1, 3, 1, 1, 1}, {2, 4, 1, 1, 1, 2}, {1, 3, 4, 1, 1, 1},  //  76-79
    {1, 1, 1, 2, 4, 2}, {1, 2, 1, 1, 4, 2}, {1, 2, 1, 2, 4, 1}, {1, 1, 4, 2, 1, 2},  //  80-83
    {1, 2, 4, 1, 1, 2}, {1, 2, 4, 2, 1, 1}, {4, 1, 1, 2, 1, 2}, {4, 2, 1, 1, 1, 2},  //  84-87
    {4, 2, 1, 2, 1, 1}, {2, 1, 2, 1, 4, 1}, {2, 1, 4, 1, 2, 1}, {4, 1, 2, 1, 2, 1},  //  88-91
    {1, 1, 1, 1, 4, 3}, {1, 1, 1, 3, 4, 1}, {1, 3, 1, 1, 4, 1}, {1, 1, 4, 1, 1, 3},  //  92-95
    {1, 1, 4, 3, 1, 1}, {4, 1, 1, 1, 1, 3}, {4, 1, 1, 3, 1, 1}, {1, 1, 3, 1, 4, 1},  //  96-99
    {1, 1, 4, 1, 3, 1}, {3, 1, 1, 1, 4, 1}, {4, 1, 1, 1, 3, 1}, {2, 1, 1, 4, 1, 2},  // 100-103
    {2, 1, 1, 2, 1, 4}, {2, 1, 1, 2, 3, 2}, {2, 3, 3, 1, 1, 1, 2},                   // 104-106
}};

// Every symbol character spans 11 modules with an even number of bar modules (the standard's
// self-check); a typo in the table above would break one of these.
constexpr bool patternsWellFormed(const std::array<std::array<int, 7>, 107>& table) {
  for (std::size_t d = 0; d < table.size(); ++d) {
    const auto& p = table[d];
    int sum = 0, bars = 0;
    for (int i = 0; i < 6; ++i) {
      sum += p[static_cast<std::size_t>(i)];
      if (i % 2 == 0) bars += p[static_cast<std::size_t>(i)];
    }
    if (sum != 11 || bars % 2 != 0) return false;
    if ((d == 106) != (p[6] != 0)) return false;
  }
  return true;
}

static_assert(patternsWellFormed(PATTERNS));

std::span<const int> sixOf(std::size_t code) { return {PATTERNS[code].data(), 6}; }

enum class CodeSet { A, B, C };

}  // namespace

const std::array<std::array<int, 7>, 107> Code128Reader::CODE_PATTERNS = PATTERNS;

std::optional<std::array<int, 3>> Code128Reader::findStartPattern(const BitArray& row) {
  const int width = row.Size();
  int i = row.getNextSet(0);
  std::array<int, 6> counters{};
  std::size_t position = 0;  // always 0..5: it grows by one only while below 5, and drops to 4
  int patternStart = i;
  bool isWhite = false;

  // Whole runs at a time (the next set or unset bit is found a word at a time); a window of six
  // runs is tested each time a run ends, and slides on by a bar and a space.
  while (true) {
    const int next = std::min(width, isWhite ? row.getNextSet(i) : row.getNextUnset(i));
    counters[position] = next - i;
    if (next >= width) return std::nullopt;  // the last run touches the row's end: no window ends here
    i = next;
    if (position == 5) {
      int bestVariance = MAX_AVG_VARIANCE;
      int bestMatch = -1;
      for (int startCode = CODE_START_A; startCode <= CODE_START_C; ++startCode) {
        int variance = patternMatchVariance(counters, sixOf(static_cast<std::size_t>(startCode)),
                                            MAX_INDIVIDUAL_VARIANCE);
        if (variance < bestVariance) {
          bestVariance = variance;
          bestMatch = startCode;
        }
      }
      // The quiet zone before the start character must be at least half its width.
      if (bestMatch >= 0 && row.isRange(std::max(0, patternStart - (i - patternStart) / 2), patternStart, false))
        return std::array<int, 3>{patternStart, i, bestMatch};
      patternStart += counters[0] + counters[1];
      std::copy(counters.begin() + 2, counters.end(), counters.begin());
      counters[4] = 0;
      counters[5] = 0;
      position = 4;
    } else {
      ++position;
    }
    isWhite = !isWhite;
  }
}

std::optional<int> Code128Reader::decodeCode(const BitArray& row, std::array<int, 6>& counters, int rowOffset) {
  if (!recordPattern(row, rowOffset, counters)) return std::nullopt;
  int bestVariance = MAX_AVG_VARIANCE;
  int bestMatch = -1;
  for (std::size_t d = 0; d < CODE_PATTERNS.size(); ++d) {
    int variance = patternMatchVariance(counters, sixOf(d), MAX_INDIVIDUAL_VARIANCE);
    if (variance < bestVariance) {
      bestVariance = variance;
      bestMatch = static_cast<int>(d);
    }
  }
  if (bestMatch < 0) return std::nullopt;
  return bestMatch;
}

std::shared_ptr<Result> Code128Reader::decodeRow(int rowNumber, const BitArray& row, const DecodeHintsPtr& hints) {
  const bool convertFNC1 = hints && hints->has(DecodeHintType::ASSUME_GS1);

  auto start = findStartPattern(row);
  if (!start) return nullptr;
  const int startCode = (*start)[2];
  CodeSet codeSet;
  switch (startCode) {
    case CODE_START_A: codeSet = CodeSet::A; break;
    case CODE_START_B: codeSet = CodeSet::B; break;
    case CODE_START_C: codeSet = CodeSet::C; break;
    default: return nullptr;
  }
  std::vector<std::uint8_t> rawCodes{static_cast<std::uint8_t>(startCode)};

  // Code points, so that dropping the check character drops whole characters.
  std::u32string text;
  text.reserve(20);
  int lastStart = (*start)[0];
  int nextStart = (*start)[1];
  std::array<int, 6> counters{};
  int code = 0;
  int lastCode = 0;
  // The weighted sum stays far below 2^63: at most one weight per pixel, each below 2^31 x 106.
  std::int64_t checksumTotal = startCode;
  std::int64_t multiplier = 0;
  bool lastCharacterWasPrintable = true;
  bool upperMode = false;
  bool shiftUpperMode = false;
  bool isNextShifted = false;
  bool done = false;

  // FNC1 as the first data character makes the symbol GS1-128: its later FNC1 characters separate
  // element strings and stay as the group separator (29) even without ASSUME_GS1, since dropping
  // them would run the fields together. The "]C1" identifier is only given with ASSUME_GS1.
  bool gs1Symbol = false;
  auto fnc1 = [&] {
    if (text.empty() && !gs1Symbol) {
      gs1Symbol = true;
      if (convertFNC1) text += U"]C1";  // the GS1-128 symbology identifier
    } else if (convertFNC1 || gs1Symbol) {
      text += char32_t{29};  // group separator between GS1 element strings
    }
  };
  // One FNC4 adds 128 to the next character; two in a row latch that mode on, or off again.
  auto fnc4 = [&] {
    if (!upperMode && shiftUpperMode) {
      upperMode = true;
      shiftUpperMode = false;
    } else if (upperMode && shiftUpperMode) {
      upperMode = false;
      shiftUpperMode = false;
    } else {
      shiftUpperMode = true;
    }
  };
  auto appendChar = [&](int plain, int extended) {
    text += static_cast<char32_t>(shiftUpperMode == upperMode ? plain : extended);
    shiftUpperMode = false;
  };

  while (!done) {
    const bool unshift = isNextShifted;
    isNextShifted = false;
    lastCode = code;

    auto decoded = decodeCode(row, counters, nextStart);
    if (!decoded) return nullptr;
    code = *decoded;
    rawCodes.push_back(static_cast<std::uint8_t>(code));

    if (code != CODE_STOP) {
      lastCharacterWasPrintable = true;
      ++multiplier;
      checksumTotal += multiplier * code;
    }

    lastStart = nextStart;
    // recordPattern succeeded, so the six runs lie inside the row: nextStart stays <= row size.
    nextStart = static_cast<int>(nextStart + runLengthSum(counters));

    if (code == CODE_START_A || code == CODE_START_B || code == CODE_START_C) return nullptr;

    const bool digits = codeSet == CodeSet::C;
    if (digits && code < 100) {
      text += static_cast<char32_t>(U'0' + code / 10);
      text += static_cast<char32_t>(U'0' + code % 10);
    } else if (codeSet == CodeSet::A && code < 64) {
      appendChar(code + 32, code + 160);  // space to underscore
    } else if (codeSet == CodeSet::A && code < 96) {
      appendChar(code - 64, code + 64);  // control characters
    } else if (codeSet == CodeSet::B && code < 96) {
      appendChar(code + 32, code + 160);  // space to DEL
    } else {
      if (code != CODE_STOP) lastCharacterWasPrintable = false;
      // 100 and 101 switch to sets B and A, except in the set of the same name, where they are FNC4.
      const int ownFnc4 = codeSet == CodeSet::A ? CODE_FNC_4_A : codeSet == CodeSet::B ? CODE_FNC_4_B : -1;
      switch (code) {
        case CODE_FNC_3:
        case CODE_FNC_2: break;  // reader programming and message append: nothing in the text
        case CODE_SHIFT:  // (in set C, 96 to 99 are digit pairs and never get here)
          isNextShifted = true;
          codeSet = codeSet == CodeSet::A ? CodeSet::B : CodeSet::A;
          break;
        case CODE_CODE_C: codeSet = CodeSet::C; break;
        case CODE_CODE_B:
        case CODE_CODE_A:
          if (code == ownFnc4) {
            fnc4();
          } else {
            codeSet = code == CODE_CODE_A ? CodeSet::A : CodeSet::B;
          }
          break;
        case CODE_FNC_1: fnc1(); break;
        case CODE_STOP: done = true; break;
        default: break;
      }
    }

    if (unshift) codeSet = codeSet == CodeSet::A ? CodeSet::B : CodeSet::A;
  }

  const int lastPatternSize = nextStart - lastStart;

  // The stop character was matched on its first six runs; skip its final bar.
  nextStart = row.getNextUnset(nextStart);
  const std::int64_t quietEnd =
      std::min<std::int64_t>(row.Size(), std::int64_t{nextStart} + (std::int64_t{nextStart} - lastStart) / 2);
  if (!row.isRange(nextStart, static_cast<int>(quietEnd), false)) return nullptr;

  // The check character is the last code before the stop; it was summed with its own weight.
  checksumTotal -= multiplier * lastCode;
  if (checksumTotal % 103 != lastCode) return nullptr;

  // The check character was decoded as text when it happened to be printable: drop it.
  if (lastCharacterWasPrintable) {
    std::size_t drop = codeSet == CodeSet::C ? 2 : 1;
    text.erase(text.size() - std::min(drop, text.size()));
  }
  // A start, a check and a stop with no data between them are far more likely noise that
  // happened to pass the check than a symbol: no text, no result.
  if (text.empty()) return nullptr;

  const float left = static_cast<float>((*start)[0] + (*start)[1]) * 0.5f;
  const float right = static_cast<float>(lastStart) + static_cast<float>(lastPatternSize) * 0.5f;
  ResultPoints points = rowResultPoints(left, right, rowNumber, hints);

  return std::make_shared<Result>(toUtf8(text), std::move(rawCodes), std::move(points), BarcodeFormat::CODE_128);
}

}  // namespace Kodrin::OneD
