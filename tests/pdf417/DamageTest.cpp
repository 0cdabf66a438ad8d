// Damage to written symbols: data cells wiped out (painted white or black) up to the level's
// capacity still decode to the exact text; well beyond it the read fails cleanly, never with a
// wrong text. Also stains across the row indicators, which the other side's indicator covers.
#include <gtest/gtest.h>

#include <random>

#include "kodrin/pdf417/decoder/PDF417ScanningDecoder.h"
#include "kodrin/pdf417/encoder/PDF417.h"
#include "pdf417/Pdf417TestSupport.h"

namespace Kodrin::Testing {
namespace {

struct Symbol {
  BitMatrix modules;  // one row per symbol row
  int columns;
};

Symbol encode(const std::string& text, int level, int columns) {
  PDF417::Internal::PDF417 encoder;
  encoder.setDimensions(columns, columns, 90, 3);
  encoder.generateBarcodeLogic(text, level);
  const auto rows = encoder.BarcodeMatrix()->getMatrix();  // last symbol row first
  BitMatrix m(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (std::size_t y = 0; y < rows.size(); y++)
    for (std::size_t x = 0; x < rows[y].size(); x++)
      if (rows[rows.size() - 1 - y][x] == 1) m.set(static_cast<int>(x), static_cast<int>(y));
  return {std::move(m), columns};
}

// Paints `count` distinct data cells (column 0..columns-1, symbol row) in one colour, chosen by
// `rng`; the start pattern, indicators and stop pattern stay intact.
BitMatrix damageCells(const Symbol& s, int count, bool black, std::mt19937& rng) {
  BitMatrix m = s.modules;
  std::vector<std::pair<int, int>> cells;
  for (int row = 0; row < m.Height(); row++)
    for (int column = 0; column < s.columns; column++) cells.emplace_back(row, column);
  std::shuffle(cells.begin(), cells.end(), rng);
  for (int i = 0; i < count && i < static_cast<int>(cells.size()); i++) {
    const auto [row, column] = cells[static_cast<std::size_t>(i)];
    const int left = 34 + column * 17;
    // Keep the first bar of the cell, so the cell boundary stays where its neighbours expect it.
    for (int x = left + 1; x < left + 17; x++) {
      if (black)
        m.set(x, row);
      else
        m.unset(x, row);
    }
  }
  return m;
}

TEST(PDF417Damage, UpToCapacityDecodesBeyondFailsCleanly) {
  const std::string text = "Damage test: THE QUICK BROWN FOX 0123456789012345 jumps over the lazy dog; end.";
  std::mt19937 rng(15438);
  int readWithin = 0, triedWithin = 0, readBeyond = 0, triedBeyond = 0;
  for (int level = 1; level <= 6; level++) {
    const int k = 2 << level;
    const Symbol symbol = encode(text, level, level <= 3 ? 5 : 10);
    const int cells = symbol.modules.Height() * symbol.columns;
    for (bool black : {false, true}) {
      for (int trial = 0; trial < 3; trial++) {
        // Within capacity: k/2 cells.
        const auto within = damageCells(symbol, k / 2, black, rng);
        const auto text1 = readPdf417(drawModules(within, 2, 6, 20));
        triedWithin++;
        if (text1) {
          EXPECT_EQ(*text1, text) << "level " << level;
          readWithin += *text1 == text;
        }
        // Well beyond: twice the error-correction codewords, or nearly every cell.
        const auto beyond = damageCells(symbol, std::min(2 * k + 2, cells - 2), black, rng);
        const auto text2 = readPdf417(drawModules(beyond, 2, 6, 20));
        triedBeyond++;
        EXPECT_FALSE(text2.has_value() && *text2 != text) << "wrong text at level " << level;
        readBeyond += text2.has_value();
      }
    }
  }
  std::printf("within capacity: %d/%d read; beyond: %d/%d read (no wrong text)\n", readWithin, triedWithin,
              readBeyond, triedBeyond);
  EXPECT_EQ(readWithin, triedWithin);
  EXPECT_EQ(readBeyond, 0);
}

// Cells wiped out are not read at all, so the decoder knows where they are: as erasures they
// cost one error-correction codeword each, and up to k - 2 of them (k/2 is the most unknown
// errors could be) still give the exact text; two codewords stay as a check.
TEST(PDF417Damage, MissingCellsBeyondHalfTheCapacityAreErasures) {
  const std::string text = "Erasures: THE QUICK BROWN FOX 0123456789012345 jumps over the lazy dog; end.";
  std::mt19937 rng(8112);
  int read = 0, tried = 0;
  for (int level = 2; level <= 6; level++) {
    const int k = 2 << level;
    const Symbol symbol = encode(text, level, level <= 3 ? 5 : 10);
    for (bool black : {false, true})
      for (int trial = 0; trial < 2; trial++) {
        const auto damaged = damageCells(
            symbol, k - PDF417::Internal::PDF417ScanningDecoder::ERASURE_CHECK_CODEWORDS, black, rng);
        const auto result = readPdf417(drawModules(damaged, 2, 6, 20));
        tried++;
        if (!result) continue;
        EXPECT_EQ(*result, text) << "level " << level;
        read += *result == text;
      }
  }
  std::printf("k - 2 cells wiped out: %d/%d read\n", read, tried);
  EXPECT_EQ(read, tried);
}

// One row indicator stained over its whole height: the other one gives rows, columns and level.
TEST(PDF417Damage, OneRowIndicatorStained) {
  const std::string text = "Row indicator damage, left or right";
  const Symbol symbol = encode(text, 3, 4);
  for (bool left : {true, false}) {
    BitMatrix m = symbol.modules;
    const int start = left ? 17 : 34 + symbol.columns * 17;
    for (int y = 0; y < m.Height(); y++)
      for (int x = start + 1; x < start + 17; x++) m.unset(x, y);
    EXPECT_EQ(readPdf417(drawModules(m, 2, 6, 20)), text) << (left ? "left" : "right");
  }
}

}  // namespace
}  // namespace Kodrin::Testing
