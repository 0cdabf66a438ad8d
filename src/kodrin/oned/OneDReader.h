// OneDReader: the row-scanning frame every linear reader shares.
//
// It picks rows of the binarized image middle-out, asks the symbology for a result on each row
// read left to right and then right to left, and in try-harder mode repeats the search on the
// image turned by 90 degrees. It also holds the run-length helpers and the fixed-point pattern
// comparison on which every symbology's bar matching rests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "kodrin/common/detector/PatternVariance.h"
#include "kodrin/core/BitArray.h"
#include "kodrin/reader/MultipleBarcodeReader.h"
#include "kodrin/reader/Reader.h"

namespace Kodrin::OneD {

// How a row search reads its rows: `scale` row positions to a pixel (an interpolated row), and
// whether the row is read again from each wide light gap on (see decodeAfterGaps).
struct RowReading {
  int scale = 1;
  bool afterGaps = false;
  // Pixels of white added before each row (and as many after it): positions on the row lie this
  // far right of the image's.
  int margin = 0;
};

class OneDReader : public Reader, public Multi::MultipleBarcodeReader {
 public:
  // Variances are integers in units of 1/256 of a module.
  static constexpr int INTEGER_MATH_SHIFT = Common::Detector::PATTERN_VARIANCE_SHIFT;
  static constexpr int PATTERN_MATCH_RESULT_SCALE_FACTOR = 1 << INTEGER_MATH_SHIFT;
  // What patternMatchVariance returns when the runs cannot match at all.
  static constexpr int NO_MATCH = Common::Detector::PATTERN_NO_MATCH;
  // The fewest colour changes a row needs before any symbology looks at it: the shortest symbol
  // of any linear symbology here (an MSI symbol of one digit) has seven bars, fourteen edges.
  static constexpr int MIN_ROW_EDGES = 12;

  using Reader::decode;
  // Searches the image; with TRY_HARDER (and without TRY_HARDER_WITHOUT_ROTATION) also the image
  // turned counter-clockwise, mapping the points of a result found there back to this image.
  std::shared_ptr<Result> decode(BinaryBitmap& image, const DecodeHintsPtr& hints) override;
  void reset() override {}

  // Every symbol on the scan rows, each once: rows spaced as decode spaces them (every row band
  // of the image rather than the 15 around the middle), each read left to right and right to left
  // for all the symbols along it; with TRY_HARDER (and without TRY_HARDER_WITHOUT_ROTATION) the
  // turned image too. Sightings of one printed symbol on neighbouring rows are one result, with
  // the text most of them read and the points of its middle sighting.
  using Multi::MultipleBarcodeReader::decodeMultiple;
  std::optional<Multi::Results> decodeMultiple(BinaryBitmap& image, const DecodeHintsPtr& hints) override;
  // At most this many symbols are taken from one row in each direction.
  static constexpr int MAX_SYMBOLS_PER_ROW = 64;

  // The symbology's attempt on one binarized row; nullptr when the row holds no symbol.
  virtual std::shared_ptr<Result> decodeRow(int rowNumber, const BitArray& row,
                                            const DecodeHintsPtr& hints) = 0;

  // Fills counters[0 .. numCounters-1] with the lengths of the consecutive runs that start at
  // `start`. True when every counter was filled; the last run may end at the row's end.
  // IndexOutOfRangeException when numCounters exceeds the counters given.
  static bool recordPattern(const BitArray& row, int start, std::span<int> counters);
  static bool recordPattern(const BitArray& row, int start, std::span<int> counters, int numCounters);
  // The same for the runs that end just before `start`.
  static bool recordPatternInReverse(const BitArray& row, int start, std::span<int> counters);

  // How far the run lengths are from the ideal pattern (in 1/256 of a module per pixel), or
  // NO_MATCH when there is less than one pixel per module or one run is off by more than
  // maxIndividualVariance. Computed in 64 bits so that very wide rows cannot overflow.
  // IndexOutOfRangeException when the pattern is shorter than the counters.
  static int patternMatchVariance(std::span<const int> counters, std::span<const int> pattern,
                                  int maxIndividualVariance) {
    return Common::Detector::patternMatchVariance(counters, pattern, maxIndividualVariance);
  }

  // Which pattern of a table the runs are read as: the one with the least variance (the lower
  // index on a tie), or the first whose variance is low enough.
  enum class PatternChoice { Best, First };
  // The index in `patterns` (a range of patterns, each at least counters.size() widths long; only
  // that many count) of the pattern the runs match with a variance below maxAvgVariance, chosen
  // as `choice` says; nullopt when none comes that close.
  template <class Patterns>
  static std::optional<int> matchPattern(std::span<const int> counters, const Patterns& patterns,
                                         int maxAvgVariance, int maxIndividualVariance,
                                         PatternChoice choice = PatternChoice::Best) {
    int bestVariance = maxAvgVariance;
    std::optional<int> bestMatch;
    int index = 0;
    for (const auto& pattern : patterns) {
      const int variance = patternMatchVariance(counters, pattern, maxIndividualVariance);
      if (variance < bestVariance) {
        if (choice == PatternChoice::First) return index;
        bestVariance = variance;
        bestMatch = index;
      }
      ++index;
    }
    return bestMatch;
  }

  // The total length of some runs, in 64 bits: a row can be wide enough to overflow an int.
  static std::int64_t runLengthSum(std::span<const int> counters) noexcept {
    std::int64_t sum = 0;
    for (int c : counters) sum += c;
    return sum;
  }
  // Where `pattern` stands in a symbology's table of character patterns, or -1.
  static int indexOfPattern(std::span<const int> table, int pattern) noexcept {
    for (std::size_t i = 0; i < table.size(); ++i)
      if (table[i] == pattern) return static_cast<int>(i);
    return -1;
  }

  // Lets EAN/UPC guards stand at a few modules from the row's ends (a tightly cropped image); set
  // only for the last pass of the row search, so a symbol with its full quiet zones is read as before.
  virtual void setQuietZonesMayBeCut(bool) {}

 protected:
  // Whether the row search screens what it reads: rows with fewer than MIN_ROW_EDGES colour
  // changes are skipped, and a result counts only when another row some way above or below
  // reads the same. The multi-format readers that the facade uses do; a bare symbology reader
  // reads every row exactly as asked.
  virtual bool screensRowsAndResults() const noexcept { return false; }

  // The row search on one image (no rotation).
  std::shared_ptr<Result> doDecode(BinaryBitmap& image, DecodeHintsPtr hints);
  // The scan of decodeMultiple on one image (no rotation).
  Multi::Results doDecodeMultiple(BinaryBitmap& image, const DecodeHintsPtr& hints);

 private:
  // The lines averaged into one row by the pass for noisy images.
  static constexpr int AVERAGED_ROWS = 5;

  // A binarized row y of the image (or of some view of it), nullptr when it has too little contrast.
  using RowSource = std::function<BitArray*(int y, BitArray& into)>;

  static constexpr std::size_t MAX_GAPS_TRIED = 4;
  // The samples per pixel of an interpolated row.
  static constexpr int INTERPOLATION = 2;

  // The middle-out search over up to maxLines rows rowStep apart, each read both ways.
  std::shared_ptr<Result> scanRows(BinaryBitmap& image, DecodeHintsPtr hints, int rowStep, int maxLines,
                                   const RowSource& rowAt, RowReading reading = {});
  // The first symbol read from the row with everything before one of its wide light gaps cleared,
  // the gaps taken left to right; of many gaps only the MAX_GAPS_TRIED widest.
  std::shared_ptr<Result> decodeAfterGaps(int rowNumber, const BitArray& row, const DecodeHintsPtr& hints);
  // Row y interpolated to INTERPOLATION samples a pixel and binarized by its own histogram;
  // nullptr when it has too little contrast or would be too long.
  BitArray* interpolatedBlackRow(const BinaryBitmap& image, int y, BitArray& into);
  // Row y as the average of AVERAGED_ROWS lines around it, binarized by its own histogram.
  BitArray* averagedBlackRow(const BinaryBitmap& image, int y, BitArray& into);
  // RSS symbols are confirmed by their own checks: a result already joins characters found on
  // several rows (a stacked symbol holds different data on each), and their finder sequence and
  // checksum leave little to chance.
  static bool needsAnotherRow(BarcodeFormat format) noexcept {
    return format != BarcodeFormat::RSS_14 && format != BarcodeFormat::RSS_EXPANDED;
  }
  // Whether a row some way above or below `rowNumber` reads the same text and format (read
  // reversed when `reversed`); true when no such row lies inside the image.
  // Row y binarized as usual inside `marginWords` words of white on either side, its first and
  // last pixels set by the EDGE_PIXELS at each end; nullptr when it has no bar within EDGE_PIXELS
  // of either end.
  static constexpr int EDGE_PIXELS = 16;
  BitArray* marginedBlackRow(const BinaryBitmap& image, int y, BitArray& into, int marginWords);
  // Row y as the edges of its grey levels place its bars, INTERPOLATION positions a pixel;
  // nullptr when it has no bar.
  BitArray* edgeBlackRow(const BinaryBitmap& image, int y, BitArray& into);
  // The least step between neighbouring pixels that can make an edge.
  static constexpr int MIN_EDGE_STEP = 12;
  // A read off bars turned more than 20 degrees from upright counts when its quiet zones, five
  // modules wide, are light on its row and along its bars on the rows around; a read of upright
  // bars always counts. `scale` is the row positions to a pixel of the rows rowAt gives.
  bool believableWhenTilted(BinaryBitmap& image, int rowNumber, bool reversed, const Result& found,
                            const RowSource& rowAt, int scale);
  // The rows above and below whose shift measures the tilt of the bars.
  static constexpr int TILT_ROWS = 3;
  // `scale` is the row positions to a pixel of the rows rowAt gives.
  bool confirmedByAnotherRow(BinaryBitmap& image, int rowNumber, bool reversed, const Result& found,
                             const DecodeHintsPtr& hints, const RowSource& rowAt, int scale = 1);

  BitArray row_;  // reused from row to row, and sized afresh for each image
  BitArray confirmRow_;
  std::vector<std::uint32_t> sums_;
  std::vector<std::uint8_t> greyRow_;
  std::vector<std::uint8_t> averagedRow_;
  std::vector<std::uint8_t> interpolatedRow_;
  BitArray piece_;
  std::vector<int> steps_;
  std::vector<int> magnitudes_;
  BitArray tiltRow_;
  BitArray otherRow_;
  BitArray unmarginedRow_;
};

}  // namespace Kodrin::OneD
