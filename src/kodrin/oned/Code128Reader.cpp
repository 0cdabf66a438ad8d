// Code 128 reading in three steps: reading the code values (start search with its quiet zone,
// character matching up to the stop), checking them (modulo-103 check and trailing quiet zone),
// and interpreting them (code sets A/B/C with Shift, FNC1 for GS1 and FNC4 for extended Latin-1).
#include "kodrin/oned/Code128Reader.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "kodrin/core/Utf8.h"
#include "kodrin/oned/RowResultPoints.h"
#include "kodrin/oned/RunWindow.h"

namespace Kodrin::OneD {

// Bar/space module widths from the Code 128 standard (ISO/IEC 15417, table 1), one line per
// code value; the stop character 106 carries its final bar as a seventh width.
namespace {
constexpr std::array<std::array<int, 7>, 107> PATTERNS = {{
    {2, 1, 2, 2, 2, 2}, {2, 2, 2, 1, 2, 2}, {2, 2, 2, 2, 2, 1},    {1, 2, 1, 2, 2, 3},  //   0-3
    {1, 2, 1, 3, 2, 2}, {1, 3, 1, 2, 2, 2}, {1, 2, 2, 2, 1, 3},    {1, 2, 2, 3, 1, 2},  //   4-7
    {1, 3, 2, 2, 1, 2}, {2, 2, 1, 2, 1, 3}, {2, 2, 1, 3, 1, 2},    {2, 3, 1, 2, 1, 2},  //   8-11
    {1, 1, 2, 2, 3, 2}, {1, 2, 2, 1, 3, 2}, {1, 2, 2, 2, 3, 1},    {1, 1, 3, 2, 2, 2},  //  12-15
    {1, 2, 3, 1, 2, 2}, {1, 2, 3, 2, 2, 1}, {2, 2, 3, 2, 1, 1},    {2, 2, 1, 1, 3, 2},  //  16-19
    {2, 2, 1, 2, 3, 1}, {2, 1, 3, 2, 1, 2}, {2, 2, 3, 1, 1, 2},    {3, 1, 2, 1, 3, 1},  //  20-23
    {3, 1, 1, 2, 2, 2}, {3, 2, 1, 1, 2, 2}, {3, 2, 1, 2, 2, 1},    {3, 1, 2, 2, 1, 2},  //  24-27
    {3, 2, 2, 1, 1, 2}, {3, 2, 2, 2, 1, 1}, {2, 1, 2, 1, 2, 3},    {2, 1, 2, 3, 2, 1},  //  28-31
    {2, 3, 2, 1, 2, 1}, {1, 1, 1, 3, 2, 3}, {1, 3, 1, 1, 2, 3},    {1, 3, 1, 3, 2, 1},  //  32-35
    {1, 1, 2, 3, 1, 3}, {1, 3, 2, 1, 1, 3}, {1, 3, 2, 3, 1, 1},    {2, 1, 1, 3, 1, 3},  //  36-39
    {2, 3, 1, 1, 1, 3}, {2, 3, 1, 3, 1, 1}, {1, 1, 2, 1, 3, 3},    {1, 1, 2, 3, 3, 1},  //  40-43
    {1, 3, 2, 1, 3, 1}, {1, 1, 3, 1, 2, 3}, {1, 1, 3, 3, 2, 1},    {1, 3, 3, 1, 2, 1},  //  44-47
    {3, 1, 3, 1, 2, 1}, {2, 1, 1, 3, 3, 1}, {2, 3, 1, 1, 3, 1},    {2, 1, 3, 1, 1, 3},  //  48-51
    {2, 1, 3, 3, 1, 1}, {2, 1, 3, 1, 3, 1}, {3, 1, 1, 1, 2, 3},    {3, 1, 1, 3, 2, 1},  //  52-55
    {3, 3, 1, 1, 2, 1}, {3, 1, 2, 1, 1, 3}, {3, 1, 2, 3, 1, 1},    {3, 3, 2, 1, 1, 1},  //  56-59
    {3, 1, 4, 1, 1, 1}, {2, 2, 1, 4, 1, 1}, {4, 3, 1, 1, 1, 1},    {1, 1, 1, 2, 2, 4},  //  60-63
    {1, 1, 1, 4, 2, 2}, {1, 2, 1, 1, 2, 4}, {1, 2, 1, 4, 2, 1},    {1, 4, 1, 1, 2, 2},  //  64-67
    {1, 4, 1, 2, 2, 1}, {1, 1, 2, 2, 1, 4}, {1, 1, 2, 4, 1, 2},    {1, 2, 2, 1, 1, 4},  //  68-71
    {1, 2, 2, 4, 1, 1}, {1, 4, 2, 1, 1, 2}, {1, 4, 2, 2, 1, 1},    {2, 4, 1, 2, 1, 1},  //  72-75
    {2, 2, 1, 1, 1, 4}, {4, 1, 3, 1, 1, 1}, {2, 4, 1, 1, 1, 2},    {1, 3, 4, 1, 1, 1},  //  76-79
    {1, 1, 1, 2, 4, 2}, {1, 2, 1, 1, 4, 2}, {1, 2, 1, 2, 4, 1},    {1, 1, 4, 2, 1, 2},  //  80-83
    {1, 2, 4, 1, 1, 2}, {1, 2, 4, 2, 1, 1}, {4, 1, 1, 2, 1, 2},    {4, 2, 1, 1, 1, 2},  //  84-87
    {4, 2, 1, 2, 1, 1}, {2, 1, 2, 1, 4, 1}, {2, 1, 4, 1, 2, 1},    {4, 1, 2, 1, 2, 1},  //  88-91
    {1, 1, 1, 1, 4, 3}, {1, 1, 1, 3, 4, 1}, {1, 3, 1, 1, 4, 1},    {1, 1, 4, 1, 1, 3},  //  92-95
    {1, 1, 4, 3, 1, 1}, {4, 1, 1, 1, 1, 3}, {4, 1, 1, 3, 1, 1},    {1, 1, 3, 1, 4, 1},  //  96-99
    {1, 1, 4, 1, 3, 1}, {3, 1, 1, 1, 4, 1}, {4, 1, 1, 1, 3, 1},    {2, 1, 1, 4, 1, 2},  // 100-103
    {2, 1, 1, 2, 1, 4}, {2, 1, 1, 2, 3, 2}, {2, 3, 3, 1, 1, 1, 2},                      // 104-106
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

enum class CodeSet { A, B, C };

}  // namespace

const std::array<std::array<int, 7>, 107> Code128Reader::CODE_PATTERNS = PATTERNS;

std::optional<std::array<int, 3>> Code128Reader::findStartPattern(const BitArray& row) {
  // Only the start characters' six runs count here.
  const auto startPatterns = std::span(PATTERNS).subspan(CODE_START_A, 3);
  std::array<int, 6> counters{};
  std::optional<int> startCode;
  const auto range =
      findRunWindow(row, row.getNextSet(0), false, counters, [&](int patternStart, int patternEnd) {
        // The quiet zone before the start character must be at least half its width. Checked
        // first: it is a few word operations, the pattern match three variance sums, and on a
        // busy row most windows fail it.
        if (!row.isRange(std::max(0, patternStart - (patternEnd - patternStart) / 2), patternStart, false))
          return false;
        startCode = matchPattern(counters, startPatterns, MAX_AVG_VARIANCE, MAX_INDIVIDUAL_VARIANCE);
        return startCode.has_value();
      });
  if (!range) return std::nullopt;
  return std::array<int, 3>{(*range)[0], (*range)[1], CODE_START_A + *startCode};
}

std::optional<int> Code128Reader::decodeCode(const BitArray& row, std::array<int, 6>& counters,
                                             int rowOffset) {
  if (!recordPattern(row, rowOffset, counters)) return std::nullopt;
  return matchPattern(counters, PATTERNS, MAX_AVG_VARIANCE, MAX_INDIVIDUAL_VARIANCE);
}

std::optional<Code128Reader::RowCodes> Code128Reader::readCodes(const BitArray& row) {
  auto start = findStartPattern(row);
  if (!start) return std::nullopt;
  RowCodes read;
  read.startBegin = (*start)[0];
  read.startEnd = (*start)[1];
  read.codes.push_back(static_cast<std::uint8_t>((*start)[2]));
  std::array<int, 6> counters{};
  int nextStart = read.startEnd;
  while (true) {
    auto code = decodeCode(row, counters, nextStart);
    if (!code) return std::nullopt;
    // A second start character: these bars are not one symbol.
    if (*code >= CODE_START_A && *code <= CODE_START_C) return std::nullopt;
    read.codes.push_back(static_cast<std::uint8_t>(*code));
    const int begin = nextStart;
    // recordPattern succeeded, so the six runs lie inside the row: nextStart stays <= row size.
    nextStart = static_cast<int>(nextStart + runLengthSum(counters));
    if (*code == CODE_STOP) {
      read.stopBegin = begin;
      read.stopEnd = nextStart;
      return read;
    }
  }
}

bool Code128Reader::checksumMatches(std::span<const std::uint8_t> codes) {
  // The start code weighs 1, the data characters 1, 2, 3, ... in turn; the sum modulo 103 is the
  // check value. Far below 2^63: each weight is below the number of codes, each code below 107.
  if (codes.size() < 2) return false;
  const std::size_t check = codes.size() - 1;
  std::int64_t total = codes[0];
  for (std::size_t i = 1; i < check; ++i) total += static_cast<std::int64_t>(i) * codes[i];
  return total % 103 == codes[check];
}

bool Code128Reader::hasTrailingQuietZone(const BitArray& row, const RowCodes& read) {
  // The stop character was matched on its first six runs; skip its final bar. White must follow
  // for half the width of the whole stop character.
  const int stopBarEnd = row.getNextUnset(read.stopEnd);
  const std::int64_t quietEnd = std::min<std::int64_t>(
      row.Size(), std::int64_t{stopBarEnd} + (std::int64_t{stopBarEnd} - read.stopBegin) / 2);
  return row.isRange(stopBarEnd, static_cast<int>(quietEnd), false);
}

std::optional<std::string> Code128Reader::interpretCodes(std::span<const std::uint8_t> codes,
                                                         bool assumeGs1) {
  if (codes.empty()) return std::nullopt;
  CodeSet codeSet;
  switch (codes[0]) {
    case CODE_START_A:
      codeSet = CodeSet::A;
      break;
    case CODE_START_B:
      codeSet = CodeSet::B;
      break;
    case CODE_START_C:
      codeSet = CodeSet::C;
      break;
    default:
      return std::nullopt;
  }

  // Code points, then UTF-8 once at the end.
  std::u32string text;
  text.reserve(codes.size() * 2);
  bool upperMode = false;
  bool shiftUpperMode = false;
  bool isNextShifted = false;

  // FNC1 as the first data character makes the symbol GS1-128: its later FNC1 characters separate
  // element strings and stay as the group separator (29) even without ASSUME_GS1, since dropping
  // them would run the fields together. The "]C1" identifier is only given with ASSUME_GS1.
  bool gs1Symbol = false;
  auto fnc1 = [&] {
    if (text.empty() && !gs1Symbol) {
      gs1Symbol = true;
      if (assumeGs1) text += U"]C1";  // the GS1-128 symbology identifier
    } else if (assumeGs1 || gs1Symbol) {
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

  for (std::size_t i = 1; i < codes.size(); ++i) {
    const int code = codes[i];
    // Start and stop characters stand only at the ends, outside what is interpreted.
    if (code >= CODE_START_A) return std::nullopt;
    const bool unshift = isNextShifted;
    isNextShifted = false;

    if (codeSet == CodeSet::C && code < 100) {
      text += static_cast<char32_t>(U'0' + code / 10);
      text += static_cast<char32_t>(U'0' + code % 10);
    } else if (codeSet == CodeSet::A && code < 64) {
      appendChar(code + 32, code + 160);  // space to underscore
    } else if (codeSet == CodeSet::A && code < 96) {
      appendChar(code - 64, code + 64);  // control characters
    } else if (codeSet == CodeSet::B && code < 96) {
      appendChar(code + 32, code + 160);  // space to DEL
    } else {
      // 100 and 101 switch to sets B and A, except in the set of the same name, where they are FNC4.
      const int ownFnc4 = codeSet == CodeSet::A ? CODE_FNC_4_A : codeSet == CodeSet::B ? CODE_FNC_4_B : -1;
      switch (code) {
        case CODE_FNC_3:
        case CODE_FNC_2:
          break;          // reader programming and message append: nothing in the text
        case CODE_SHIFT:  // (in set C, 96 to 99 are digit pairs and never get here)
          isNextShifted = true;
          codeSet = codeSet == CodeSet::A ? CodeSet::B : CodeSet::A;
          break;
        case CODE_CODE_C:
          codeSet = CodeSet::C;
          break;
        case CODE_CODE_B:
        case CODE_CODE_A:
          if (code == ownFnc4) {
            fnc4();
          } else {
            codeSet = code == CODE_CODE_A ? CodeSet::A : CodeSet::B;
          }
          break;
        case CODE_FNC_1:
          fnc1();
          break;
        default:
          break;
      }
    }

    if (unshift) codeSet = codeSet == CodeSet::A ? CodeSet::B : CodeSet::A;
  }
  // A start, a check and a stop with no data between them are far more likely noise that
  // happened to pass the check than a symbol: no text, no result.
  if (text.empty()) return std::nullopt;
  return toUtf8(text);
}

std::shared_ptr<Result> Code128Reader::decodeRow(int rowNumber, const BitArray& row,
                                                 const DecodeHintsPtr& hints) {
  // Reading: bars to code values, from the start character to the stop character.
  auto read = readCodes(row);
  if (!read) return nullptr;
  const std::span<const std::uint8_t> codes(read->codes);
  // Checking: the check character (the last code before the stop) and the quiet zone after it.
  const auto withCheck = codes.first(codes.size() - 1);
  if (!hasTrailingQuietZone(row, *read) || !checksumMatches(withCheck)) return nullptr;
  // Interpreting: the start code and the data characters.
  auto text =
      interpretCodes(withCheck.first(withCheck.size() - 1), hints && hints->has(DecodeHintType::ASSUME_GS1));
  if (!text) return nullptr;

  const float left = static_cast<float>(read->startBegin + read->startEnd) * 0.5f;
  const float right =
      static_cast<float>(read->stopBegin) + static_cast<float>(read->stopEnd - read->stopBegin) * 0.5f;
  ResultPoints points = rowResultPoints(left, right, rowNumber, hints);
  return std::make_shared<Result>(std::move(*text), std::move(read->codes), std::move(points),
                                  BarcodeFormat::CODE_128);
}

}  // namespace Kodrin::OneD
