// BarcodeWriter: the entry point for writing: encodes text with a symbology writer and renders
// the matrix.
//
// Threads: an instance serves one thread at a time (its options and renderer are not locked).
// Separate instances are independent: any number of threads may each write with their own.
#pragma once

#include <memory>
#include <string>

#include "kodrin/writer/IBarcodeWriter.h"

namespace Kodrin {

class BarcodeWriter : public IBarcodeWriter {
 public:
  // Format 0, no options yet, no encoder (multi-format), a new PixelDataRenderer.
  BarcodeWriter();

  BarcodeFormat Format() const override { return format_; }
  void setFormat(BarcodeFormat value) override { format_ = value; }
  std::shared_ptr<EncodingOptions> Options() override;
  void setOptions(std::shared_ptr<EncodingOptions> value) override { options_ = std::move(value); }
  std::shared_ptr<Writer> Encoder() const override { return encoder_; }
  void setEncoder(std::shared_ptr<Writer> value) override { encoder_ = std::move(value); }
  std::shared_ptr<Rendering::IBarcodeRenderer> Renderer() const override { return renderer_; }
  void setRenderer(std::shared_ptr<Rendering::IBarcodeRenderer> value) override {
    renderer_ = std::move(value);
  }

  // Encodes at the options' WIDTH x HEIGHT (0 when absent) with the options' hints; the writer's
  // errors pass through unchanged.
  BitMatrix Encode(const std::string& contents) override;
  // InvalidOperationException "You have to set a renderer instance." without a renderer, before
  // anything is encoded.
  Rendering::PixelData Write(const std::string& contents) override;
  // Renders the given matrix without text.
  Rendering::PixelData Write(const BitMatrix& matrix) override;

 private:
  Rendering::IBarcodeRenderer& requireRenderer() const;

  std::shared_ptr<EncodingOptions> options_;
  BarcodeFormat format_ = BarcodeFormat(0);
  std::shared_ptr<Writer> encoder_;
  std::shared_ptr<Rendering::IBarcodeRenderer> renderer_;
};

}  // namespace Kodrin
