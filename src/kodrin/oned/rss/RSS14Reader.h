// RSS14Reader: RSS-14 (GS1 DataBar Omnidirectional, also its truncated and stacked forms read
// row by row). Each half of the symbol is collected over the rows of one image with a count of
// sightings; a left and a right half that were each read twice and agree on the checksum give
// the 14-digit GTIN.
#pragma once

#include <optional>
#include <vector>

#include "kodrin/oned/rss/AbstractRSSReader.h"
#include "kodrin/oned/rss/Pair.h"

namespace Kodrin::OneD::RSS {

class RSS14Reader : public AbstractRSSReader {
 public:
  std::shared_ptr<Result> decodeRow(int rowNumber, const BitArray& row, const DecodeHintsPtr& hints) override;
  // Forgets the halves seen so far (between images).
  void reset() override;

  const std::vector<Pair>& PossibleLeftPairs() const noexcept { return possibleLeftPairs_; }
  const std::vector<Pair>& PossibleRightPairs() const noexcept { return possibleRightPairs_; }

  // The checksum of a left and a right half: mod 79 of the characters against the finder pair.
  static bool checkChecksum(const Pair& leftPair, const Pair& rightPair);
  // Whether a left and a right half lie near enough to be one symbol: their finder patterns'
  // middles at most MAX_FINDER_DISTANCE finder widths apart.
  static constexpr float MAX_FINDER_DISTANCE = 6.0f;
  static bool finderPatternsNear(const Pair& leftPair, const Pair& rightPair);
  // The GTIN-14 text of a left and a right half; nullptr when it would not fit 13 digits and
  // a check digit (no valid symbol has such halves).
  static std::shared_ptr<Result> constructResult(const Pair& leftPair, const Pair& rightPair);

 private:
  static void addOrTally(std::vector<Pair>& possiblePairs, const std::optional<Pair>& pair);
  std::optional<Pair> decodePair(const BitArray& row, bool right, int rowNumber, const DecodeHintsPtr& hints);
  std::optional<DataCharacter> decodeDataCharacter(const BitArray& row, const FinderPattern& pattern,
                                                   bool outsideChar);
  std::optional<std::array<int, 2>> findFinderPattern(const BitArray& row, bool rightFinderPattern);
  std::optional<FinderPattern> parseFoundFinderPattern(const BitArray& row, int rowNumber, bool right,
                                                       const std::array<int, 2>& startEnd);
  bool adjustOddEvenCounts(bool outsideChar, int numModules);

  std::vector<Pair> possibleLeftPairs_;
  std::vector<Pair> possibleRightPairs_;
  BitArray reversed_;  // the row read right to left, reused from row to row
};

}  // namespace Kodrin::OneD::RSS
