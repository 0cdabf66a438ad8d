// RSSExpandedReader: RSS Expanded (GS1 DataBar Expanded), also stacked. A row yields a sequence
// of pairs; when they do not make a whole symbol they are kept, and the stored rows of the image
// are combined (in either order) until a combination passes the checksum.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "kodrin/oned/rss/AbstractRSSReader.h"
#include "kodrin/oned/rss/expanded/ExpandedPair.h"
#include "kodrin/oned/rss/expanded/ExpandedRow.h"

namespace Kodrin::OneD::RSS::Expanded {

class RSSExpandedReader : public AbstractRSSReader {
 public:
  static constexpr int FINDER_PAT_A = 0;
  static constexpr int FINDER_PAT_B = 1;
  static constexpr int FINDER_PAT_C = 2;
  static constexpr int FINDER_PAT_D = 3;
  static constexpr int FINDER_PAT_E = 4;
  static constexpr int FINDER_PAT_F = 5;
  // More stored rows than this are dropped at the next combination attempt.
  static constexpr int MAX_ROWS = 25;
  // Bound on the row combinations one attempt examines; rows that agree in their finders but not
  // in their characters could otherwise make the search exponential.
  static constexpr int MAX_COMBINATIONS = 4096;

  std::shared_ptr<Result> decodeRow(int rowNumber, const BitArray& row, const DecodeHintsPtr& hints) override;
  // Forgets the pairs and the stored rows (between images).
  void reset() override;

  const std::vector<ExpandedRow>& Rows() const noexcept { return rows_; }
  // Whether the finders of `pairs` begin one of the allowed finder sequences.
  static bool isValidSequence(const std::vector<ExpandedPair>& pairs);
  // Whether the finders of `pairs` are the whole sequence of a symbol of that many pairs, and
  // only the last pair may lack its right character: what every printed symbol is.
  static bool isCompleteSequence(const std::vector<ExpandedPair>& pairs);
  // The symbol of `pairs`: nullptr when the payload does not decode.
  static std::shared_ptr<Result> constructResult(const std::vector<ExpandedPair>& pairs);

 private:
  bool decodeRow2pairs(int rowNumber, const BitArray& row);
  bool checkRows(bool reverse);
  bool checkRows(std::vector<const ExpandedRow*>& collectedRows, std::size_t currentRow, int& budget);
  void storeRow(int rowNumber, bool wasReversed);
  static void removePartialRows(const std::vector<ExpandedPair>& pairs, std::vector<ExpandedRow>& rows);
  static bool isPartialRow(const std::vector<ExpandedPair>& pairs, const std::vector<ExpandedRow>& rows);
  bool checkChecksum() const;
  static int getNextSecondBar(const BitArray& row, int initialPos);
  std::optional<ExpandedPair> retrieveNextPair(const BitArray& row, int rowNumber);
  bool findNextPair(const BitArray& row, int forcedOffset);
  std::optional<RSS::FinderPattern> parseFoundFinderPattern(const BitArray& row, int rowNumber,
                                                            bool oddPattern);
  std::optional<DataCharacter> decodeDataCharacter(const BitArray& row, const RSS::FinderPattern& pattern,
                                                   bool isOddPattern, bool leftChar);
  bool adjustOddEvenCounts(int numModules);

  std::vector<ExpandedPair> pairs_;
  std::vector<ExpandedRow> rows_;
  std::array<int, 2> startEnd_{};
  bool startFromEven_ = false;
};

}  // namespace Kodrin::OneD::RSS::Expanded
