// IBarcodeReader: the public interface of single-barcode reading.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "kodrin/core/BarcodeFormat.h"
#include "kodrin/core/Result.h"
#include "kodrin/core/ResultPoint.h"
#include "kodrin/image/BitmapFormat.h"
#include "kodrin/image/LuminanceSource.h"

namespace Kodrin {

namespace Platform {
class WriteableBitmap;
}
class DecodingOptions;

// Each setting is a getter and setter pair; the three Decode overloads differ only in how the
// image arrives: a platform bitmap, raw bytes with their width, height and layout, or a luminance
// source.
class IBarcodeReader {
 public:
  using ResultHandler = std::function<void(const Result&)>;
  using ResultPointHandler = std::function<void(const ResultPoint&)>;
  using EventToken = std::uint64_t;

  // Virtual, so deleting an implementation through an IBarcodeReader pointer runs the
  // implementation's own destructor.
  virtual ~IBarcodeReader() = default;

  // Returns a reference, not a copy, so it must not outlive the implementation that returned it.
  virtual const std::shared_ptr<DecodingOptions>& Options() = 0;
  virtual void setOptions(std::shared_ptr<DecodingOptions> options) = 0;
  virtual bool TryHarder() = 0;
  virtual void setTryHarder(bool value) = 0;
  virtual bool PureBarcode() = 0;
  virtual void setPureBarcode(bool value) = 0;
  // std::optional keeps "not set" apart from an empty string; PossibleFormats does the same for an
  // empty list.
  virtual std::optional<std::string> CharacterSet() = 0;
  virtual void setCharacterSet(std::optional<std::string> value) = 0;
  virtual std::optional<std::vector<BarcodeFormat>> PossibleFormats() = 0;
  virtual void setPossibleFormats(std::optional<std::vector<BarcodeFormat>> value) = 0;
  // AutoRotate and TryInverted are the only const getters; the other getters above cannot be
  // called on a const reader.
  virtual bool AutoRotate() const = 0;
  virtual void setAutoRotate(bool value) = 0;
  virtual bool TryInverted() const = 0;
  virtual void setTryInverted(bool value) = 0;

  // A platform bitmap (nullptr raises ArgumentNullException "barcodeBitmap").
  virtual std::shared_ptr<Result> Decode(const Platform::WriteableBitmap* barcodeBitmap) = 0;
  // Raw pixels in the given layout (a span without data raises ArgumentNullException "rawRGB").
  virtual std::shared_ptr<Result> Decode(std::span<const std::uint8_t> rawRGB, int width, int height,
                                         BitmapFormat format) = 0;
  virtual std::shared_ptr<Result> Decode(std::shared_ptr<LuminanceSource> luminanceSource) = 0;

  // Events: handlers run on the decoding thread, in subscription order, before Decode returns.
  virtual EventToken addResultFound(ResultHandler handler) = 0;
  // Takes a token returned by addResultFound; removeResultPointFound below does the same for
  // tokens from addResultPointFound.
  virtual bool removeResultFound(EventToken token) = 0;
  virtual EventToken addResultPointFound(ResultPointHandler handler) = 0;
  virtual bool removeResultPointFound(EventToken token) = 0;
};

}  // namespace Kodrin
