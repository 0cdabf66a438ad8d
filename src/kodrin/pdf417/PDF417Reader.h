// PDF417Reader: finds and decodes PDF417 symbols, the first one or every one in an image.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "kodrin/pdf417/detector/PDF417DetectorResult.h"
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
  static std::vector<std::shared_ptr<Result>> decode(BinaryBitmap& image, const DecodeHintsPtr& hints,
                                                     bool multiple);
  static void decodeSymbols(const BitMatrix& bits, const std::vector<Internal::SymbolVertices>& symbols,
                            std::vector<std::shared_ptr<Result>>& results,
                            const std::function<ResultPoint(const ResultPoint&)>* mapPoint);
};

}  // namespace Kodrin::PDF417
