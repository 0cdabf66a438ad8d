// MultipleBarcodeReader: the interface of the readers that return every barcode they find in one
// image rather than the first.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "kodrin/reader/Reader.h"

namespace Kodrin::Multi {

using Results = std::vector<std::shared_ptr<Result>>;

class MultipleBarcodeReader {
 public:
  virtual ~MultipleBarcodeReader() = default;

  std::optional<Results> decodeMultiple(BinaryBitmap& image) { return decodeMultiple(image, nullptr); }

  // Every barcode found, each once, with its points in the coordinates of `image`; nullopt when
  // none was found (never an empty list). Never throws for an unreadable image.
  virtual std::optional<Results> decodeMultiple(BinaryBitmap& image, const DecodeHintsPtr& hints) = 0;
};

}  // namespace Kodrin::Multi
