// PDF417Reader: finds and decodes PDF417 symbols, the first one or every one in an image.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "kodrin/pdf417/detector/PDF417DetectorResult.h"
#include "kodrin/pdf417/detector/SkewedRegions.h"
#include "kodrin/reader/Reader.h"

namespace Kodrin::PDF417 {

class PDF417Reader : public Reader {
 public:
  using Reader::decode;
  // The first symbol that decodes, or nullptr; never throws for an unreadable image. Hints are
  // accepted but change nothing.
  std::shared_ptr<Result> decode(BinaryBitmap& image, const DecodeHintsPtr& hints) override;
  void reset() override {}

  // Every symbol that decodes (possibly none).
  std::vector<std::shared_ptr<Result>> decodeMultiple(BinaryBitmap& image) {
    return decodeMultiple(image, nullptr);
  }
  std::vector<std::shared_ptr<Result>> decodeMultiple(BinaryBitmap& image, const DecodeHintsPtr& hints);

 private:
  // Regions searched upright where the row search found nothing, by default and trying harder
  // (where each region is also searched a quarter turn on).
  static constexpr int MAX_SKEWED_REGIONS = 2;
  static constexpr int MAX_SKEWED_REGIONS_TRY_HARDER = 8;
  // Regions turned less than this from the image axes are left to the row search (by default).
  static constexpr double MIN_SKEW_DEGREES = 3;
  // Around a slanted symbol's outline when it is resampled upright: its quiet zone.
  static constexpr int SLANTED_MARGIN = 16;

  static std::vector<std::shared_ptr<Result>> decode(BinaryBitmap& image, const DecodeHintsPtr& hints,
                                                     bool multiple);
  static void decodeSymbols(const BitMatrix& bits, const std::vector<Internal::SymbolVertices>& symbols,
                            std::vector<std::shared_ptr<Result>>& results,
                            const std::function<ResultPoint(const ResultPoint&)>* mapPoint);
  // Symbols turned away from the image axes: regions of bars found in the grey image, resampled
  // upright and searched as images of their own. Runs only where every other search found nothing.
  static void decodeSkewed(BinaryBitmap& image, const DecodeHintsPtr& hints, bool multiple,
                           std::vector<std::shared_ptr<Result>>& results);
  // Symbols whose guard patterns were found leaning (sheared, or in perspective): the outline of
  // the patterns resampled upright and searched again. Runs only where those symbols did not
  // decode as found. With `traced`, the outline of a symbol found by its start pattern alone is
  // traced along its top and bottom edges instead (a compact symbol in perspective); that runs
  // only where every other search found nothing.
  static void decodeSlanted(BinaryBitmap& image, const Internal::PDF417DetectorResult& detected,
                            bool multiple, std::vector<std::shared_ptr<Result>>& results,
                            bool traced = false);
  static void decodeRegion(std::span<const std::uint8_t> pixels, int width, int height,
                           const Internal::SkewedRegion& region, bool multiple,
                           std::vector<std::shared_ptr<Result>>& results);
  // A resampled grey image searched as an image of its own; `toSource` maps its points back.
  static void decodeUpright(std::vector<std::uint8_t> pixels, int width, int height,
                            const std::function<ResultPoint(const ResultPoint&)>& toSource, bool multiple,
                            std::vector<std::shared_ptr<Result>>& results);
};

}  // namespace Kodrin::PDF417
