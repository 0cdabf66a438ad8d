// The penalty rules on small hand-made grids, and the mask conditions against the standard's text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "kodrin/qrcode/encoder/MaskUtil.h"
#include "support/ExpectError.h"

using namespace Kodrin;
using namespace Kodrin::QrCode::Internal;

namespace {

// Rows of '1' (dark) and '0' (light).
ByteMatrix grid(const std::vector<std::string>& rows) {
  ByteMatrix m(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (int y = 0; y < m.Height(); y++)
    for (int x = 0; x < m.Width(); x++)
      m.set(x, y, rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '1');
  return m;
}

ByteMatrix transposed(const ByteMatrix& m) {
  ByteMatrix t(m.Height(), m.Width());
  for (int y = 0; y < m.Height(); y++)
    for (int x = 0; x < m.Width(); x++) t.set(y, x, static_cast<int>(m.get(x, y)));
  return t;
}

}  // namespace

TEST(MaskUtil, Rule1RunsOfFiveOrMore) {
  struct Case {
    std::string row;
    int penalty;
  } cases[] = {
      {"0000", 0},    {"00001", 0},      {"00000", 3},      {"000000", 4},
      {"1111111", 5}, {"0000011111", 6}, {"1010101010", 0}, {"00000100000", 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    const ByteMatrix m = grid({c.row});
    // One row: its columns are single cells and never score.
    EXPECT_EQ(MaskUtil::applyMaskPenaltyRule1(m), c.penalty);
    EXPECT_EQ(MaskUtil::applyMaskPenaltyRule1(transposed(m)), c.penalty);
  }
  // A 5 x 5 light square: five rows and five columns of five.
  EXPECT_EQ(MaskUtil::applyMaskPenaltyRule1(grid({"00000", "00000", "00000", "00000", "00000"})), 30);
}

TEST(MaskUtil, Rule2CountsOverlappingBlocks) {
  EXPECT_EQ(MaskUtil::applyMaskPenaltyRule2(grid({"00", "00"})), 3);
  EXPECT_EQ(MaskUtil::applyMaskPenaltyRule2(grid({"111", "111", "111"})), 12);
  EXPECT_EQ(MaskUtil::applyMaskPenaltyRule2(grid({"010", "101", "010"})), 0);
  EXPECT_EQ(MaskUtil::applyMaskPenaltyRule2(grid({"0011", "0011"})), 6);
  EXPECT_EQ(MaskUtil::applyMaskPenaltyRule2(grid({"0"})), 0);
}

TEST(MaskUtil, Rule3FinderLikePatternsWithFourLightCellsBesideThem) {
  struct Case {
    std::string row;
    int penalty;
  } cases[] = {
      {"1011101", 40},  // the edges count as light on both sides
      {"00001011101", 40},     {"10111010000", 40},
      {"000010111010000", 40},  // one position, counted once
      {"00010111011", 40},      // three light cells and the edge before
      {"10010111011", 0},       // a dark cell within four before, and one after
      {"1000101110100", 40},    // a dark cell before; after, two light cells and the edge
      {"1101110", 0},          {"10111010000101110100001011101", 120},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    const ByteMatrix m = grid({c.row});
    EXPECT_EQ(MaskUtil::applyMaskPenaltyRule3(m), c.penalty);
    EXPECT_EQ(MaskUtil::applyMaskPenaltyRule3(transposed(m)), c.penalty);
  }
}

TEST(MaskUtil, Rule4DarkShare) {
  auto withDark = [](int dark, int total) {
    ByteMatrix m(total, 1);
    for (int x = 0; x < dark; x++) m.set(x, 0, 1);
    return MaskUtil::applyMaskPenaltyRule4(m);
  };
  EXPECT_EQ(withDark(10, 20), 0);
  EXPECT_EQ(withDark(11, 20), 10);  // 55 %: |0.55 - 0.5| x 20 is just above 1 in double precision
  EXPECT_EQ(withDark(9, 20), 0);    // 45 %: |0.45 - 0.5| x 20 is just below 1, truncated to 0
  EXPECT_EQ(withDark(8, 20), 10);
  EXPECT_EQ(withDark(20, 20), 100);
  EXPECT_EQ(withDark(0, 20), 100);
}

// The eight conditions as ISO/IEC 18004 states them, with i the row and j the column.
TEST(MaskUtil, MaskConditions) {
  const auto standard = [](int mask, int i, int j) {
    switch (mask) {
      case 0:
        return (i + j) % 2 == 0;
      case 1:
        return i % 2 == 0;
      case 2:
        return j % 3 == 0;
      case 3:
        return (i + j) % 3 == 0;
      case 4:
        return (i / 2 + j / 3) % 2 == 0;
      case 5:
        return (i * j) % 2 + (i * j) % 3 == 0;
      case 6:
        return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
      default:
        return ((i + j) % 2 + (i * j) % 3) % 2 == 0;
    }
  };
  for (int mask = 0; mask < 8; mask++)
    for (int y = 0; y < 24; y++)
      for (int x = 0; x < 24; x++)
        EXPECT_EQ(MaskUtil::getDataMaskBit(mask, x, y), standard(mask, y, x)) << mask << " " << x << "," << y;
  for (int bad : {-1, 8, 100})
    Testing::expectArgumentError([&] { MaskUtil::getDataMaskBit(bad, 0, 0); },
                                 "Invalid mask pattern: " + std::to_string(bad));
}

namespace {

// The rules cell by cell, as the standard words them, for comparison with the packed versions.
struct ReferencePenalties {
  int rule1 = 0, rule2 = 0, rule3 = 0, rule4 = 0;
};

ReferencePenalties referencePenalties(const ByteMatrix& m) {
  ReferencePenalties p;
  const int w = m.Width();
  const int h = m.Height();
  auto lines = [&](bool columns) {
    std::vector<std::vector<int>> out;
    for (int i = 0; i < (columns ? w : h); i++) {
      std::vector<int> line;
      for (int j = 0; j < (columns ? h : w); j++) line.push_back(columns ? m.get(i, j) : m.get(j, i));
      out.push_back(line);
    }
    return out;
  };
  for (bool columns : {false, true}) {
    for (const auto& line : lines(columns)) {
      const int n = static_cast<int>(line.size());
      for (int i = 0; i < n;) {
        int j = i;
        while (j < n && line[j] == line[i]) j++;
        if (j - i >= 5) p.rule1 += MaskUtil::N1 + (j - i - 5);
        i = j;
      }
      auto light = [&](int from, int to) {
        for (int k = std::max(from, 0); k < std::min(to, n); k++)
          if (line[k] == 1) return false;
        return true;
      };
      const int pattern[7] = {1, 0, 1, 1, 1, 0, 1};
      for (int i = 0; i + 7 <= n; i++) {
        bool match = true;
        for (int k = 0; k < 7; k++) match = match && line[i + k] == pattern[k];
        if (match && (light(i - 4, i) || light(i + 7, i + 11))) p.rule3 += MaskUtil::N3;
      }
    }
  }
  int dark = 0;
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) {
      dark += m.get(x, y);
      if (x + 1 < w && y + 1 < h && m.get(x, y) == m.get(x + 1, y) && m.get(x, y) == m.get(x, y + 1) &&
          m.get(x, y) == m.get(x + 1, y + 1))
        p.rule2 += MaskUtil::N2;
    }
  }
  p.rule4 = static_cast<int>(std::abs(static_cast<double>(dark) / (w * h) - 0.5) * 20.0) * MaskUtil::N4;
  return p;
}

}  // namespace

// The rules work on rows and columns packed into 64-bit words; random grids of sizes around the
// word boundaries, some biased towards long runs, must score exactly as the cell-by-cell reading.
TEST(MaskUtil, PackedRulesAgreeWithTheCellByCellReading) {
  std::mt19937 random(2026);
  const int sizes[][2] = {{1, 1},  {7, 1},   {1, 11},  {21, 21},   {63, 5},    {64, 64}, {65, 3},
                          {3, 65}, {127, 2}, {128, 9}, {129, 130}, {177, 177}, {200, 31}};
  for (const auto& size : sizes) {
    for (int bias : {50, 85, 97}) {  // percentage chance that a cell repeats its left neighbour
      SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]) + " bias " + std::to_string(bias));
      ByteMatrix m(size[0], size[1]);
      for (int y = 0; y < size[1]; y++) {
        for (int x = 0; x < size[0]; x++) {
          const bool repeat = x > 0 && static_cast<int>(random() % 100) < bias;
          m.set(x, y, repeat ? static_cast<int>(m.get(x - 1, y)) : static_cast<int>(random() % 2));
        }
      }
      const ReferencePenalties p = referencePenalties(m);
      EXPECT_EQ(MaskUtil::applyMaskPenaltyRule1(m), p.rule1);
      EXPECT_EQ(MaskUtil::applyMaskPenaltyRule2(m), p.rule2);
      EXPECT_EQ(MaskUtil::applyMaskPenaltyRule3(m), p.rule3);
      EXPECT_EQ(MaskUtil::applyMaskPenaltyRule4(m), p.rule4);
      EXPECT_EQ(MaskUtil::calculateMaskPenalty(m), p.rule1 + p.rule2 + p.rule3 + p.rule4);
    }
  }
}
