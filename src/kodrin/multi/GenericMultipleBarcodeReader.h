// GenericMultipleBarcodeReader: finds several barcodes with any single-result Reader by reading the
// whole image, then again the strips left of, above, right of and below each barcode found,
// recursively, and gathering each symbol once with its points in the whole image's coordinates.
#pragma once

#include <memory>

#include "kodrin/reader/MultipleBarcodeReader.h"

namespace Kodrin::Multi {

class GenericMultipleBarcodeReader : public MultipleBarcodeReader {
 public:
  // The smallest strip, in pixels, worth searching again.
  static constexpr float MIN_DIMENSION_TO_RECUR = 30.0f;
  // The deepest level that still decodes (levels 0 to 4): at most 1 + 4 + 16 + 64 + 256 = 341
  // calls of the wrapped reader per image.
  static constexpr int MAX_DEPTH = 4;

  explicit GenericMultipleBarcodeReader(std::shared_ptr<Reader> delegate);

  using MultipleBarcodeReader::decodeMultiple;
  // Results in the order found (depth first: left, upper, right, lower). A symbol met again in a
  // strip is recognised by its position, so identical symbols at different places are each kept.
  std::optional<Results> decodeMultiple(BinaryBitmap& image, const DecodeHintsPtr& hints) override;

  // A copy of `result` with every finite point moved by the offsets (points that are not finite
  // are dropped) and the same metadata map.
  static std::shared_ptr<Result> translateResultPoints(const Result& result, int xOffset, int yOffset);

  // Whether the last decodeMultiple left a strip unsearched below MAX_DEPTH.
  bool StoppedAtMaxDepth() const noexcept { return cutOff_; }

 private:
  void doDecodeMultiple(BinaryBitmap& image, const DecodeHintsPtr& hints, Results& results, int xOffset,
                        int yOffset, int currentDepth, BinaryBitmap& whole);

  std::shared_ptr<Reader> delegate_;
  bool cutOff_ = false;  // a strip lay deeper than MAX_DEPTH
};

// The rounds of reading the whole of `image` again with every symbol of `results` painted light,
// adding one more symbol a round, until a round finds nothing new (at most MAX_PAINTED_ROUNDS, and
// none past the deadline in `hints`). For a page of many symbols, where the strips around each
// symbol stop a few levels deep and their edges cut through the symbols beside it.
constexpr int MAX_PAINTED_ROUNDS = 64;
void readWithFoundPaintedOver(Reader& reader, BinaryBitmap& image, const DecodeHintsPtr& hints,
                              Results& results);

}  // namespace Kodrin::Multi
