// The sorted pattern table of the reading side, built once from the per-cluster table.
#include "kodrin/pdf417/PDF417Common.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "kodrin/pdf417/PDF417CodewordTable.h"

namespace Kodrin::PDF417 {

namespace {

// There are 929 patterns for each of the three clusters, 2787 entries in all.
constexpr std::size_t TABLE_SIZE = 3 * PDF417Common::NUMBER_OF_CODEWORDS;

struct SortedTables {
  std::array<std::uint32_t, TABLE_SIZE> symbols{};
  std::array<std::uint16_t, TABLE_SIZE> codewords{};
};

// The tables are built once, on the first call. The pairs are sorted by pattern, then by value,
// and split so that symbols[i] is the pattern whose codeword value is codewords[i].
const SortedTables& sortedTables() {
  static const SortedTables tables = [] {
    std::array<std::pair<std::uint32_t, std::uint16_t>, TABLE_SIZE> entries{};
    std::size_t n = 0;
    for (const auto& cluster : Internal::CODEWORD_PATTERNS)
      for (std::size_t value = 0; value < cluster.size(); value++)
        entries[n++] = {cluster[value], static_cast<std::uint16_t>(value)};
    std::sort(entries.begin(), entries.end());
    SortedTables t;
    for (std::size_t i = 0; i < TABLE_SIZE; i++) {
      t.symbols[i] = entries[i].first;
      t.codewords[i] = entries[i].second;
    }
    return t;
  }();
  return tables;
}

}  // namespace

// The sum is 0 for an empty span.
int PDF417Common::getBitCountSum(std::span<const int> moduleBitCount) {
  return std::accumulate(moduleBitCount.begin(), moduleBitCount.end(), 0);
}

// Only the low 18 bits of `symbol` are compared. A binary search over the sorted patterns finds
// the entry, and its index picks the value from the parallel array.
int PDF417Common::getCodeword(int symbol) {
  const auto& t = sortedTables();
  const auto key = static_cast<std::uint32_t>(symbol) & 0x3FFFFu;
  const auto it = std::lower_bound(t.symbols.begin(), t.symbols.end(), key);
  if (it == t.symbols.end() || *it != key) return INVALID_CODEWORD;
  return t.codewords[static_cast<std::size_t>(it - t.symbols.begin())];
}

// The spans view the static tables, so they stay valid for the rest of the program.
std::span<const std::uint32_t> PDF417Common::SYMBOL_TABLE() {
  return sortedTables().symbols;
}
std::span<const std::uint16_t> PDF417Common::CODEWORD_TABLE() {
  return sortedTables().codewords;
}

}  // namespace Kodrin::PDF417
