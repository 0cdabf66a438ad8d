// The symbologies, as a bit set whose numeric values are part of the public interface.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Kodrin {

enum class BarcodeFormat : std::int32_t {
  AZTEC = 1,
  CODABAR = 2,
  CODE_39 = 4,
  CODE_93 = 8,
  CODE_128 = 16,
  DATA_MATRIX = 32,
  EAN_8 = 64,
  EAN_13 = 128,
  ITF = 256,
  MAXICODE = 512,
  PDF_417 = 1024,
  QR_CODE = 2048,
  RSS_14 = 4096,
  RSS_EXPANDED = 8192,
  UPC_A = 16384,
  UPC_E = 32768,
  UPC_EAN_EXTENSION = 65536,
  MSI = 131072,
  PLESSEY = 262144,
  // CODABAR | CODE_39 | CODE_93 | CODE_128 | EAN_8 | EAN_13 | ITF | RSS_14 | RSS_EXPANDED | UPC_A | UPC_E
  All_1D = 61918,
};

using BarcodeFormats = std::vector<BarcodeFormat>;

// The member name ("QR_CODE"), or the decimal value when the value has no name.
std::string toString(BarcodeFormat format);
// The member with that exact name, if any.
std::optional<BarcodeFormat> parseBarcodeFormat(std::string_view name);
// The member a person means by `name`: case, '_', '-' and spaces do not count, so "qrcode",
// "Code-128", "data matrix" and "all1d" name QR_CODE, CODE_128, DATA_MATRIX and All_1D.
std::optional<BarcodeFormat> barcodeFormatNamed(std::string_view name);
// Every named single format in value order (All_1D excluded).
const std::vector<BarcodeFormat>& allBarcodeFormats();

}  // namespace Kodrin
