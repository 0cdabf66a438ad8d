// Damage within and beyond the error-correction capacity of peer-made symbols. Codewords are
// located through the standard's placement (recorded from the independent codeword reader of the
// test support), so each case corrupts a chosen number of codewords in each block: up to half the
// block's check codewords the text must come back exactly; beyond, the decoder must fail cleanly,
// and any wrong text it returns instead is counted and reported with its seed.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>

#include "kodrin/qrcode/decoder/DataBlock.h"
#include "kodrin/qrcode/decoder/Decoder.h"
#include "kodrin/qrcode/decoder/Version.h"
#include "support/QrCodewordReader.h"
#include "support/QrPeerSymbols.h"

namespace Kodrin::QrCode::Internal {
namespace {

using Testing::QrContent;
using Testing::QrPeer;
using Testing::QrRequest;

struct Cell {
  int x;
  int y;
};

// The data-region modules of each interleaved codeword, in placement order.
std::vector<std::vector<Cell>> codewordCells(const Version& version) {
  std::vector<Cell> order;
  Testing::readPlacedCodewords(
      [&](int x, int y) {
        order.push_back({x, y});
        return false;
      },
      version, 0);
  std::vector<std::vector<Cell>> cells(static_cast<std::size_t>(version.TotalCodewords()));
  for (std::size_t k = 0; k < order.size() && k / 8 < cells.size(); ++k) cells[k / 8].push_back(order[k]);
  return cells;
}

// For each block, the interleaved indices of its codewords, found by sending indices through the
// de-interleaving twice (low byte, then high byte).
std::vector<std::vector<int>> blockMembers(const Version& version, const ErrorCorrectionLevel& level) {
  const int total = version.TotalCodewords();
  std::vector<std::uint8_t> low(static_cast<std::size_t>(total)), high(static_cast<std::size_t>(total));
  for (int i = 0; i < total; ++i) {
    low[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i & 0xFF);
    high[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i >> 8);
  }
  const auto lowBlocks = DataBlock::getDataBlocks(low, version, level);
  const auto highBlocks = DataBlock::getDataBlocks(high, version, level);
  std::vector<std::vector<int>> members;
  for (std::size_t b = 0; b < lowBlocks.size(); ++b) {
    std::vector<int> m;
    for (std::size_t k = 0; k < lowBlocks[b].Codewords().size(); ++k)
      m.push_back(lowBlocks[b].Codewords()[k] | (highBlocks[b].Codewords()[k] << 8));
    members.push_back(m);
  }
  return members;
}

struct Outcome {
  int read = 0;
  int failed = 0;
  int wrong = 0;
  std::string wrongSeeds;
};

// Corrupts `perBlock(capacity)` codewords of every block, each by flipping or erasing (setting
// light) 1 to 8 of its modules so that its value really changes, then decodes.
Outcome damage(const BitMatrix& grid, const std::string& text, const Version& version,
               const ErrorCorrectionLevel& level, int extraPerBlock, int trials, std::uint32_t seedBase) {
  const auto cells = codewordCells(version);
  const auto members = blockMembers(version, level);
  const int capacity = version.getECBlocksForLevel(level).ECCodewordsPerBlock() / 2;
  Outcome outcome;
  Decoder decoder;
  for (int t = 0; t < trials; ++t) {
    const std::uint32_t seed = seedBase + static_cast<std::uint32_t>(t);
    std::mt19937 random(seed);
    BitMatrix damaged = grid;
    for (const auto& block : members) {
      std::vector<int> chosen = block;
      std::shuffle(chosen.begin(), chosen.end(), random);
      chosen.resize(
          static_cast<std::size_t>(std::min<int>(capacity + extraPerBlock, static_cast<int>(block.size()))));
      for (int index : chosen) {
        const auto& modules = cells[static_cast<std::size_t>(index)];
        const bool erase = random() % 2 == 0;
        bool changed = false;
        const int count = 1 + static_cast<int>(random() % 8);
        for (int k = 0; k < count; ++k) {
          const Cell c = modules[random() % modules.size()];
          if (erase) {
            if (damaged.get(c.x, c.y)) {
              damaged.flip(c.x, c.y);
              changed = true;
            }
          } else {
            damaged.flip(c.x, c.y);
            changed = true;
          }
        }
        // Erasing may have met only light modules, and flips may cancel: make sure the codeword
        // differs by flipping its first module once more when it came back unchanged.
        bool differs = false;
        for (const Cell& c : modules) differs |= damaged.get(c.x, c.y) != grid.get(c.x, c.y);
        if (!changed || !differs) damaged.flip(modules[0].x, modules[0].y);
      }
    }
    auto result = decoder.decode(damaged);
    if (!result) {
      outcome.failed++;
    } else if (result->Text() == text) {
      outcome.read++;
    } else {
      outcome.wrong++;
      outcome.wrongSeeds += " " + std::to_string(seed);
    }
  }
  return outcome;
}

struct Symbol {
  QrPeer peer;
  int version;
  char level;
};

const ErrorCorrectionLevel& levelOf(char c) {
  return c == 'L'   ? *ErrorCorrectionLevel::L
         : c == 'M' ? *ErrorCorrectionLevel::M
         : c == 'Q' ? *ErrorCorrectionLevel::Q
                    : *ErrorCorrectionLevel::H;
}

TEST(DecoderDamageTest, UpToCapacityDecodesBeyondItFailsCleanly) {
  const Symbol symbols[] = {{QrPeer::Segno, 1, 'L'}, {QrPeer::Segno, 2, 'H'},     {QrPeer::Qrencode, 5, 'Q'},
                            {QrPeer::Zint, 7, 'M'},  {QrPeer::Qrencode, 13, 'H'}, {QrPeer::Segno, 24, 'L'}};
  std::printf("%-18s %12s %24s\n", "symbol", "at capacity", "beyond (read/fail/wrong)");
  int totalWrong = 0;
  for (const auto& s : symbols) {
    const std::string text =
        Testing::qrText(QrContent::Latin1, s.version, s.level, 0.9, 77u + static_cast<unsigned>(s.version));
    auto made = Testing::makeQrSymbols({QrRequest{s.peer, QrContent::Latin1, s.level, s.version, text}});
    ASSERT_TRUE(made[0]);
    const Version& version = Version::getVersionForNumber(s.version);
    const std::uint32_t seed = 1000u * static_cast<std::uint32_t>(s.version);
    const Outcome within = damage(*made[0], text, version, levelOf(s.level), 0, 12, seed);
    const Outcome beyond = damage(*made[0], text, version, levelOf(s.level), 1, 12, seed + 500);
    const std::string name =
        std::string(Testing::toString(s.peer)) + " v" + std::to_string(s.version) + "-" + s.level;
    std::printf("%-18s %9d/12 %14d/%d/%d%s\n", name.c_str(), within.read, beyond.read, beyond.failed,
                beyond.wrong, beyond.wrongSeeds.empty() ? "" : (" wrong seeds:" + beyond.wrongSeeds).c_str());
    EXPECT_EQ(within.read, 12) << name << ": failed " << within.failed << ", wrong " << within.wrong
                               << within.wrongSeeds;
    // One codeword over the capacity in every block cannot be corrected.
    EXPECT_EQ(beyond.read, 0) << name;
    totalWrong += beyond.wrong;
  }
  // Reed-Solomon may land on another codeword; with several blocks and the bit-stream checks
  // that is rare enough that none is expected in this sample.
  EXPECT_EQ(totalWrong, 0);
}

}  // namespace
}  // namespace Kodrin::QrCode::Internal
