// Reading helpers shared by the QR Code tests in this folder.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kodrin/reader/BarcodeReader.h"
#include "support/PeerTools.h"

namespace Kodrin::Testing {

struct QrReadOptions {
  bool tryHarder = false;
  bool tryInverted = false;
  bool pure = false;
};

// The text BarcodeReader (QR Code only) reads in a grey image, or nullopt.
inline std::optional<std::string> readQr(const GreyImage& image, const QrReadOptions& options = {}) {
  BarcodeReader reader;
  reader.setPossibleFormats(std::vector<BarcodeFormat>{BarcodeFormat::QR_CODE});
  reader.setTryHarder(options.tryHarder);
  reader.setTryInverted(options.tryInverted);
  reader.setPureBarcode(options.pure);
  auto result = reader.Decode(image.pixels, image.width, image.height, BitmapFormat::Gray8);
  if (!result || !result->Text()) return std::nullopt;
  return *result->Text();
}

// Every QR Code text BarcodeReader finds in a grey image (many symbols in one pass).
inline std::vector<std::string> readQrAll(const GreyImage& image, const QrReadOptions& options = {}) {
  BarcodeReader reader;
  reader.setPossibleFormats(std::vector<BarcodeFormat>{BarcodeFormat::QR_CODE});
  reader.setTryHarder(options.tryHarder);
  reader.setTryInverted(options.tryInverted);
  std::vector<std::string> texts;
  if (auto results = reader.DecodeMultiple(image.pixels, image.width, image.height, BitmapFormat::Gray8))
    for (const auto& result : *results)
      if (result && result->Text()) texts.push_back(*result->Text());
  return texts;
}

}  // namespace Kodrin::Testing
