// IMultipleBarcodeReader: the public interface of reading several barcodes from one image.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "kodrin/core/Result.h"
#include "kodrin/image/BitmapFormat.h"
#include "kodrin/image/LuminanceSource.h"

namespace Kodrin {

namespace Platform {
class WriteableBitmap;
}

class IMultipleBarcodeReader {
 public:
  using Results = std::vector<std::shared_ptr<Result>>;

  virtual ~IMultipleBarcodeReader() = default;

  // Every barcode found, or nullopt when none was (never an empty list).
  virtual std::optional<Results> DecodeMultiple(const Platform::WriteableBitmap* barcodeBitmap) = 0;
  virtual std::optional<Results> DecodeMultiple(std::span<const std::uint8_t> rawRGB, int width, int height,
                                                BitmapFormat format) = 0;
  virtual std::optional<Results> DecodeMultiple(std::shared_ptr<LuminanceSource> luminanceSource) = 0;
};

}  // namespace Kodrin
