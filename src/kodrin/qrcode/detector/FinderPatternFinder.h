// Finds the three finder patterns of a QR Code in a binarized image by scanning rows for the
// 1:1:3:1:1 run pattern and confirming each hit across the column (and, for pure images, the
// diagonal). Every failure is an absent result; nothing here throws on any image.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "kodrin/core/BitMatrix.h"
#include "kodrin/core/HintMap.h"
#include "kodrin/qrcode/detector/FinderPattern.h"
#include "kodrin/qrcode/detector/FinderPatternInfo.h"

namespace Kodrin::QrCode::Internal {

// Three patterns ordered bottom-left, top-left, top-right by ResultPoint::orderBestPatterns.
std::array<FinderPattern, 3> orderedPatterns(const std::array<FinderPattern, 3>& patterns);
FinderPatternInfo orderedPatternInfo(const std::array<FinderPattern, 3>& patterns);

class FinderPatternFinder {
 public:
  static constexpr int CENTER_QUORUM = 2;
  static constexpr int MIN_SKIP = 3;      // the fewest rows skipped between scans
  static constexpr int MAX_MODULES = 57;  // largest symbol expected when choosing the row skip
  static constexpr int INTEGER_MATH_SHIFT = 8;

  // `image` must outlive the finder.
  explicit FinderPatternFinder(const BitMatrix& image, ResultPointCallback resultPointCallback = nullptr);
  virtual ~FinderPatternFinder() = default;

  // The three best patterns ordered bottom-left, top-left, top-right; nullopt when fewer than
  // three plausible patterns exist. Reads TRY_HARDER and PURE_BARCODE (presence only).
  std::optional<FinderPatternInfo> find(const DecodeHints* hints);

  const BitMatrix& Image() const noexcept { return image; }
  const std::vector<FinderPattern>& PossibleCenters() const noexcept { return possibleCenters; }

 protected:
  // Whether five run lengths are close enough to 1:1:3:1:1 (8 fractional bits of fixed point).
  static bool foundPatternCross(const std::array<int, 5>& stateCount) noexcept;

  // Confirms a row hit ending at column j of row i across the column (and the diagonal for pure
  // images) and records it in possibleCenters, merging it with an equal earlier centre.
  bool handlePossibleCenter(const std::array<int, 5>& stateCount, int i, int j, bool pureBarcode);

  // What a row walker does after a five-run pattern: Accepted restarts the counts, Rejected
  // keeps the last three runs as the start of the next candidate, EndRow leaves the row.
  enum class RowScan { Accepted, Rejected, EndRow };
  // Walks row i (inside the image) and calls onCross(stateCount, j) for every five runs that pass
  // foundPatternCross, j being the column just after them (the width at the row's end).
  void scanRow(int i, const std::function<RowScan(const std::array<int, 5>&, int)>& onCross);

  const BitMatrix& image;
  std::vector<FinderPattern> possibleCenters;

 private:
  // The lengths of row y's runs into `runs`, from its first dark pixel (`runsStart`, the width
  // when there is none) on, dark and light in turn, the last one ending at the row's end.
  void rowRuns(int y);
  std::vector<int> runs;
  int runsStart = 0;

 private:
  // The five runs through (x, y) along (dx, dy), the outer ones at most maxCount; `end` gets the
  // steps from (x, y) to the end of the last run.
  std::optional<std::array<int, 5>> crossCheckRuns(int x, int y, int dx, int dy, int maxCount,
                                                   int& end) const;
  bool crossCheckDiagonal(int startI, int centerJ, int maxCount, int originalStateCountTotal);
  std::optional<float> crossCheckVertical(int startI, int centerJ, int maxCount, int originalStateCountTotal);
  std::optional<float> crossCheckHorizontal(int startJ, int centerI, int maxCount,
                                            int originalStateCountTotal);
  // The five runs through `start` along row or column `line`; the centre when they form a finder
  // pattern whose total is within allowedFifths / 5 of the original total.
  std::optional<float> crossCheck(int start, int line, bool vertical, int maxCount,
                                  int originalStateCountTotal, int allowedFifths);
  int findRowSkip();
  bool haveMultiplyConfirmedCenters() const;
  std::optional<std::array<FinderPattern, 3>> selectBestPatterns();

  bool hasSkipped = false;
  ResultPointCallback resultPointCallback;
};

}  // namespace Kodrin::QrCode::Internal
