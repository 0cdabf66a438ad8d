// MultiFormatWriter: picks the symbology writer for the requested format.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kodrin/writer/Writer.h"

namespace Kodrin {

class MultiFormatWriter : public Writer {
 public:
  using Writer::encode;

  // Creates a fresh writer for `format` and lets it encode; ArgumentException
  // "No encoder available for format <name>" when no writer exists for the format.
  BitMatrix encode(const std::string& contents, BarcodeFormat format, int width, int height,
                   const EncodeHints* hints) override;

  // The formats that have a writer, in the order of the format table.
  static const std::vector<BarcodeFormat>& SupportedWriters();

  // A new writer for `format`, or nullptr when there is none.
  static std::unique_ptr<Writer> createWriter(BarcodeFormat format);
};

}  // namespace Kodrin
