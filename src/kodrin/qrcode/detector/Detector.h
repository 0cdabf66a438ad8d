// QR Code detection: finder patterns, module size and dimension, the alignment pattern, and the
// perspective sampling of the module grid. Every failure is an absent result.
#pragma once

#include <memory>
#include <optional>

#include "kodrin/common/DetectorResult.h"
#include "kodrin/common/PerspectiveTransform.h"
#include "kodrin/core/BitMatrix.h"
#include "kodrin/core/HintMap.h"
#include "kodrin/qrcode/detector/AlignmentPattern.h"
#include "kodrin/qrcode/detector/FinderPatternInfo.h"

namespace Kodrin::QrCode::Internal {

class Detector {
 public:
  // `matrix` must outlive the detector.
  explicit Detector(const BitMatrix& matrix) : image(matrix) {}

  const BitMatrix& Image() const noexcept { return image; }

  // Modules are read from `matrix` instead of the image the patterns are found in: another
  // binarization of the same pixels, one that keeps modules where the finder search's edges are
  // too soft to. `matrix` must have the image's size (else ArgumentException) and outlive the
  // detector.
  void readModulesFrom(const BitMatrix& matrix);
  const BitMatrix& ModuleImage() const noexcept { return moduleImage != nullptr ? *moduleImage : image; }

  // The sampled grid and its points [bottom-left, top-left, top-right(, alignment)], or nullptr.
  // Reads TRY_HARDER, PURE_BARCODE and NEED_RESULT_POINT_CALLBACK.
  std::shared_ptr<Common::DetectorResult> detect(const DecodeHints* hints = nullptr);

  // The grid behind three finder patterns found by any finder.
  std::shared_ptr<Common::DetectorResult> processFinderPatternInfo(const FinderPatternInfo& info);

  // Where that grid lies before it is sampled: its dimension, the alignment pattern when one was
  // found, and the transform from grid to image positions.
  struct GridPlace {
    int dimension;
    std::optional<AlignmentPattern> alignmentPattern;
    Common::PerspectiveTransform transform;
  };
  // nullopt when no module size or dimension can be taken from the three patterns.
  std::optional<GridPlace> gridPlace(const FinderPatternInfo& info) const;
  // The grid sampled at `place`, with the points of `info` (and the alignment pattern), or nullptr.
  std::shared_ptr<Common::DetectorResult> sampleAt(const FinderPatternInfo& info,
                                                   const GridPlace& place) const;

  static Common::PerspectiveTransform createTransform(const ResultPoint& topLeft, const ResultPoint& topRight,
                                                      const ResultPoint& bottomLeft,
                                                      const std::optional<AlignmentPattern>& alignmentPattern,
                                                      int dimension);

 protected:
  // The estimated module size in pixels (NaN when no black-white-black run could be measured).
  float calculateModuleSize(const ResultPoint& topLeft, const ResultPoint& topRight,
                            const ResultPoint& bottomLeft) const;

  // Looks for the alignment pattern within allowanceFactor module sizes of the estimate.
  std::optional<AlignmentPattern> findAlignmentInRegion(float overallEstModuleSize, int estAlignmentX,
                                                        int estAlignmentY, float allowanceFactor) const;

 private:
  // The symbol dimension implied by the finder distances, snapped to 1 mod 4; nullopt when it
  // lands on 3 mod 4.
  static std::optional<int> computeDimension(const ResultPoint& topLeft, const ResultPoint& topRight,
                                             const ResultPoint& bottomLeft, float moduleSize);
  float calculateModuleSizeOneWay(const ResultPoint& pattern, const ResultPoint& otherPattern) const;
  float sizeOfBlackWhiteBlackRunBothWays(int fromX, int fromY, int toX, int toY) const;
  float sizeOfBlackWhiteBlackRun(int fromX, int fromY, int toX, int toY) const;

  const BitMatrix& image;
  const BitMatrix* moduleImage = nullptr;
  ResultPointCallback resultPointCallback;
};

}  // namespace Kodrin::QrCode::Internal
