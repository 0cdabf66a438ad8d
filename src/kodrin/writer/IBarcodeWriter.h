// IBarcodeWriter: the host's interface for turning text into a matrix and then into pixels.
#pragma once

#include <memory>
#include <string>

#include "kodrin/core/BarcodeFormat.h"
#include "kodrin/core/BitMatrix.h"
#include "kodrin/core/EncodingOptions.h"
#include "kodrin/rendering/IBarcodeRenderer.h"
#include "kodrin/rendering/PixelData.h"
#include "kodrin/writer/Writer.h"

namespace Kodrin {

class IBarcodeWriter {
 public:
  virtual ~IBarcodeWriter() = default;

  virtual BarcodeFormat Format() const = 0;
  virtual void setFormat(BarcodeFormat value) = 0;
  // Creates, stores and returns 100 x 100 default options when none are stored.
  virtual std::shared_ptr<EncodingOptions> Options() = 0;
  virtual void setOptions(std::shared_ptr<EncodingOptions> value) = 0;
  // nullptr means a new multi-format writer for each call.
  virtual std::shared_ptr<Writer> Encoder() const = 0;
  virtual void setEncoder(std::shared_ptr<Writer> value) = 0;
  virtual std::shared_ptr<Rendering::IBarcodeRenderer> Renderer() const = 0;
  virtual void setRenderer(std::shared_ptr<Rendering::IBarcodeRenderer> value) = 0;

  virtual BitMatrix Encode(const std::string& contents) = 0;
  virtual Rendering::PixelData Write(const std::string& contents) = 0;
  virtual Rendering::PixelData Write(const BitMatrix& matrix) = 0;
};

}  // namespace Kodrin
