// The AI table of the general-purpose field and the splitting of decoded text into AIs.
#include "kodrin/oned/rss/expanded/decoders/FieldParser.h"

#include <algorithm>
#include <array>
#include <span>

namespace Kodrin::OneD::RSS::Expanded::Decoders {

namespace {

// One AI of a table: its digits as text and the length of its data, which is exact when variable
// is false and a maximum when it is true.
struct Entry {
  std::string_view ai;
  bool variable;
  int length;
};
constexpr bool F = false;  // fixed length
constexpr bool V = true;   // variable length, up to the number given

// Data lengths of the application identifiers the general-purpose field may carry, from the
// GS1 General Specifications (AI table, "format" column: n2+n18 is fixed 18, n2+an..20 is up
// to 20).
constexpr Entry TWO_DIGIT_DATA_LENGTH[] = {
    {"00", F, 18}, {"01", F, 14}, {"02", F, 14}, {"10", V, 20}, {"11", F, 6},  {"12", F, 6},
    {"13", F, 6},  {"15", F, 6},  {"17", F, 6},  {"20", F, 2},  {"21", V, 20}, {"22", V, 29},
    {"30", V, 8},  {"37", V, 8},  {"90", V, 30}, {"91", V, 30}, {"92", V, 30}, {"93", V, 30},
    {"94", V, 30}, {"95", V, 30}, {"96", V, 30}, {"97", V, 30}, {"98", V, 30}, {"99", V, 30},
};
constexpr Entry THREE_DIGIT_DATA_LENGTH[] = {
    {"240", V, 30}, {"241", V, 30}, {"242", V, 6},  {"250", V, 30}, {"251", V, 30}, {"253", V, 17},
    {"254", V, 20}, {"400", V, 30}, {"401", V, 30}, {"402", F, 17}, {"403", V, 30}, {"410", F, 13},
    {"411", F, 13}, {"412", F, 13}, {"413", F, 13}, {"414", F, 13}, {"420", V, 20}, {"421", V, 15},
    {"422", F, 3},  {"423", V, 15}, {"424", F, 3},  {"425", F, 3},  {"426", F, 3},
};
// Three-digit prefixes of four-digit AIs whose last digit is a decimal-point position.
constexpr Entry THREE_DIGIT_PLUS_DIGIT_DATA_LENGTH[] = {
    {"310", F, 6},  {"311", F, 6},  {"312", F, 6},  {"313", F, 6}, {"314", F, 6},  {"315", F, 6},
    {"316", F, 6},  {"320", F, 6},  {"321", F, 6},  {"322", F, 6}, {"323", F, 6},  {"324", F, 6},
    {"325", F, 6},  {"326", F, 6},  {"327", F, 6},  {"328", F, 6}, {"329", F, 6},  {"330", F, 6},
    {"331", F, 6},  {"332", F, 6},  {"333", F, 6},  {"334", F, 6}, {"335", F, 6},  {"336", F, 6},
    {"340", F, 6},  {"341", F, 6},  {"342", F, 6},  {"343", F, 6}, {"344", F, 6},  {"345", F, 6},
    {"346", F, 6},  {"347", F, 6},  {"348", F, 6},  {"349", F, 6}, {"350", F, 6},  {"351", F, 6},
    {"352", F, 6},  {"353", F, 6},  {"354", F, 6},  {"355", F, 6}, {"356", F, 6},  {"357", F, 6},
    {"360", F, 6},  {"361", F, 6},  {"362", F, 6},  {"363", F, 6}, {"364", F, 6},  {"365", F, 6},
    {"366", F, 6},  {"367", F, 6},  {"368", F, 6},  {"369", F, 6}, {"390", V, 15}, {"391", V, 18},
    {"392", V, 15}, {"393", V, 18}, {"703", V, 30},
};
constexpr Entry FOUR_DIGIT_DATA_LENGTH[] = {
    {"7001", F, 13}, {"7002", V, 30}, {"7003", F, 10}, {"8001", F, 14}, {"8002", V, 20}, {"8003", V, 30},
    {"8004", V, 30}, {"8005", F, 6},  {"8006", F, 18}, {"8007", V, 30}, {"8008", V, 12}, {"8018", F, 18},
    {"8020", V, 25}, {"8100", F, 6},  {"8101", F, 10}, {"8102", F, 2},  {"8110", V, 70}, {"8200", V, 70},
};
constexpr int TABLE_SIZE =
    static_cast<int>(std::size(TWO_DIGIT_DATA_LENGTH) + std::size(THREE_DIGIT_DATA_LENGTH) +
                     std::size(THREE_DIGIT_PLUS_DIGIT_DATA_LENGTH) + std::size(FOUR_DIGIT_DATA_LENGTH));
// The four tables hold 24 + 23 + 57 + 18 entries, so adding or removing one fails compilation
// until 122 is updated; tableSize reports this count.
static_assert(TABLE_SIZE == 122);

std::optional<FieldParser::DataLength> find(std::span<const Entry> table, std::string_view prefix) {
  // A linear scan for an exact match of the whole prefix; the first equal entry wins.
  const auto it = std::find_if(table.begin(), table.end(), [&](const Entry& e) { return e.ai == prefix; });
  if (it == table.end()) return std::nullopt;
  return FieldParser::DataLength{it->variable, it->length};
}

// Variable data takes up to its maximum, clipped to the text's end, with no terminator sought.
// "10ABC" gives "(10)ABC", and with 25 characters after "10" only 20 go to (10) while the other 5
// are parsed as the next AI. Fixed data shorter than its length makes the whole result nullopt.
std::optional<std::string> processAI(std::size_t aiSize, FieldParser::DataLength dataLength,
                                     std::string_view rawInformation) {
  const auto fieldSize = static_cast<std::size_t>(dataLength.length);
  std::size_t end;
  if (dataLength.variable) {
    end = std::min(rawInformation.size(), aiSize + fieldSize);
  } else {
    if (rawInformation.size() < aiSize + fieldSize) return std::nullopt;
    end = aiSize + fieldSize;
  }
  std::string result = "(";
  result += rawInformation.substr(0, aiSize);
  result += ')';
  result += rawInformation.substr(aiSize, end - aiSize);
  // The rest is parsed recursively. When it is empty or starts with no known AI it yields nullopt,
  // and nothing after this field is appended.
  if (auto rest = FieldParser::parseFieldsInGeneralPurpose(rawInformation.substr(end))) result += *rest;
  return result;
}

}  // namespace

// A three-digit prefix has two tables: plusDigit picks the one whose AIs take a fourth digit, so
// "310" is found only with plusDigit set.
std::optional<FieldParser::DataLength> FieldParser::lookup(std::string_view prefix, bool plusDigit) {
  switch (prefix.size()) {
    case 2:
      return find(TWO_DIGIT_DATA_LENGTH, prefix);
    case 3:
      return find(plusDigit ? std::span<const Entry>(THREE_DIGIT_PLUS_DIGIT_DATA_LENGTH)
                            : std::span<const Entry>(THREE_DIGIT_DATA_LENGTH),
                  prefix);
    case 4:
      return find(FOUR_DIGIT_DATA_LENGTH, prefix);
    default:
      return std::nullopt;
  }
}

std::string FieldParser::parseFieldsKeepingRest(std::string_view rawInformation) {
  std::string result;
  while (!rawInformation.empty()) {
    // The first field alone: the split of the text up to that field's end.
    std::optional<DataLength> length;
    std::size_t aiSize = 0;
    // The order sets priority: two digits, then three digits, then a three-digit prefix taking any
    // fourth character, then four digits. "3103000123" matches the third rule with aiSize 4.
    if (rawInformation.size() >= 2 && (length = lookup(rawInformation.substr(0, 2))))
      aiSize = 2;
    else if (rawInformation.size() >= 3 && (length = lookup(rawInformation.substr(0, 3))))
      aiSize = 3;
    else if (rawInformation.size() >= 4 && (length = lookup(rawInformation.substr(0, 3), true)))
      aiSize = 4;
    else if (rawInformation.size() >= 4 && (length = lookup(rawInformation.substr(0, 4))))
      aiSize = 4;
    const auto fieldSize = length ? static_cast<std::size_t>(length->length) : 0;
    // An unknown AI or a fixed field cut short ends the loop and keeps the remaining text
    // unbracketed: "3103000123XY" gives "(3103)000123XY".
    if (!length || (!length->variable && rawInformation.size() < aiSize + fieldSize)) {
      result += rawInformation;
      break;
    }
    // A variable field at the text's end may be empty: "99" alone gives "(99)".
    const std::size_t end = std::min(rawInformation.size(), aiSize + fieldSize);
    result += '(';
    result += rawInformation.substr(0, aiSize);
    result += ')';
    result += rawInformation.substr(aiSize, end - aiSize);
    rawInformation.remove_prefix(end);
  }
  return result;
}

int FieldParser::tableSize() noexcept {
  return TABLE_SIZE;
}

// Unlike parseFieldsKeepingRest, this returns nullopt for text shorter than two characters, text
// starting with no known AI, or a first fixed field cut short, and it drops a rest it cannot
// parse. So "3103000123XY" gives "(3103)000123", and empty text gives nullopt rather than "".
std::optional<std::string> FieldParser::parseFieldsInGeneralPurpose(std::string_view rawInformation) {
  if (rawInformation.size() < 2) return std::nullopt;
  if (auto length = lookup(rawInformation.substr(0, 2))) return processAI(2, *length, rawInformation);
  if (rawInformation.size() < 3) return std::nullopt;
  if (auto length = lookup(rawInformation.substr(0, 3))) return processAI(3, *length, rawInformation);
  if (rawInformation.size() < 4) return std::nullopt;
  if (auto length = lookup(rawInformation.substr(0, 3), true)) return processAI(4, *length, rawInformation);
  if (auto length = lookup(rawInformation.substr(0, 4))) return processAI(4, *length, rawInformation);
  return std::nullopt;
}

}  // namespace Kodrin::OneD::RSS::Expanded::Decoders
