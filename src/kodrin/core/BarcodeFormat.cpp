// Names of the symbologies.
#include "kodrin/core/BarcodeFormat.h"

#include <array>
#include <utility>

namespace Kodrin {
namespace {
// Entries are listed in ascending value order with All_1D last, and allBarcodeFormats returns them
// in this order; the template count must equal the number of entries.
constexpr std::array<std::pair<BarcodeFormat, std::string_view>, 20> kNames{{
    {BarcodeFormat::AZTEC, "AZTEC"},
    {BarcodeFormat::CODABAR, "CODABAR"},
    {BarcodeFormat::CODE_39, "CODE_39"},
    {BarcodeFormat::CODE_93, "CODE_93"},
    {BarcodeFormat::CODE_128, "CODE_128"},
    {BarcodeFormat::DATA_MATRIX, "DATA_MATRIX"},
    {BarcodeFormat::EAN_8, "EAN_8"},
    {BarcodeFormat::EAN_13, "EAN_13"},
    {BarcodeFormat::ITF, "ITF"},
    {BarcodeFormat::MAXICODE, "MAXICODE"},
    {BarcodeFormat::PDF_417, "PDF_417"},
    {BarcodeFormat::QR_CODE, "QR_CODE"},
    {BarcodeFormat::RSS_14, "RSS_14"},
    {BarcodeFormat::RSS_EXPANDED, "RSS_EXPANDED"},
    {BarcodeFormat::UPC_A, "UPC_A"},
    {BarcodeFormat::UPC_E, "UPC_E"},
    {BarcodeFormat::UPC_EAN_EXTENSION, "UPC_EAN_EXTENSION"},
    {BarcodeFormat::MSI, "MSI"},
    {BarcodeFormat::PLESSEY, "PLESSEY"},
    {BarcodeFormat::All_1D, "All_1D"},
}};

// A name reduced to what tells formats apart: upper-case letters and digits, nothing else.
std::string squashed(std::string_view name) {
  // Only ASCII a-z is upper-cased; every other character except '_', '-' and space is kept, so
  // "Code-128" becomes "CODE128".
  std::string out;
  for (char c : name) {
    if (c == '_' || c == '-' || c == ' ') continue;
    out += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return out;
}
}  // namespace

std::string toString(BarcodeFormat format) {
  for (const auto& [f, n] : kNames)
    if (f == format) return std::string(n);
  // A value with no table entry, such as a combination like 3 (AZTEC | CODABAR), prints as its
  // decimal number.
  return std::to_string(static_cast<std::int32_t>(format));
}

std::optional<BarcodeFormat> parseBarcodeFormat(std::string_view name) {
  // The comparison is exact and case-sensitive, so "qr_code" finds nothing here.
  for (const auto& [f, n] : kNames)
    if (n == name) return f;
  return std::nullopt;
}

std::optional<BarcodeFormat> barcodeFormatNamed(std::string_view name) {
  const std::string wanted = squashed(name);
  // Table names are squashed again on every call, and the first match in table order is returned.
  for (const auto& [f, n] : kNames)
    if (squashed(n) == wanted) return f;
  return std::nullopt;
}

const std::vector<BarcodeFormat>& allBarcodeFormats() {
  // The static local is initialized once, on first call, and later calls reuse the same vector.
  static const std::vector<BarcodeFormat> all = [] {
    std::vector<BarcodeFormat> v;
    for (const auto& [f, n] : kNames)
      if (f != BarcodeFormat::All_1D) v.push_back(f);
    return v;
  }();
  return all;
}

}  // namespace Kodrin
