// Quiet zones, padding and retail captions of the symbols the tool writes.
#include "kodrin/SymbolLayout.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "kodrin/core/Checked.h"

namespace KodrinCli {

using Kodrin::BarcodeFormat;
using Kodrin::BitMatrix;

QuietZone standardQuietZone(BarcodeFormat format, bool linear) {
  // Light modules each symbology's standard asks for on each side (2D: `left` all round). A new
  // format joins with one row.
  static const std::map<BarcodeFormat, QuietZone> zones = {
      {BarcodeFormat::EAN_13, {11, 7}},     {BarcodeFormat::EAN_8, {7, 7}},
      {BarcodeFormat::UPC_A, {9, 9}},       {BarcodeFormat::UPC_E, {9, 7}},
      {BarcodeFormat::CODE_128, {10, 10}},  {BarcodeFormat::CODE_39, {10, 10}},
      {BarcodeFormat::CODE_93, {10, 10}},   {BarcodeFormat::ITF, {10, 10}},
      {BarcodeFormat::CODABAR, {10, 10}},   {BarcodeFormat::MSI, {10, 10}},
      {BarcodeFormat::PLESSEY, {10, 10}},   {BarcodeFormat::QR_CODE, {4, 4}},
      {BarcodeFormat::DATA_MATRIX, {1, 1}}, {BarcodeFormat::PDF_417, {2, 2}},
      {BarcodeFormat::AZTEC, {0, 0}},
  };
  const auto it = zones.find(format);
  if (it != zones.end()) return it->second;
  return linear ? QuietZone{10, 10} : QuietZone{4, 4};
}

namespace {

// The bars of a one-row matrix, trimmed of light ends and, when its narrowest bar is k > 1
// cells (a sequence in fine units), resampled so that cell edges fall at round(edge / k).
std::vector<bool> linearModules(const BitMatrix& bare) {
  int first = 0, last = bare.Width() - 1;
  while (first <= last && !bare.get(first, 0)) first++;
  while (last >= first && !bare.get(last, 0)) last--;
  if (first > last) return {};
  // Runs as [start, end) of alternating colour, starting with a bar.
  std::vector<int> edges = {first};
  for (int x = first + 1; x <= last; x++)
    if (bare.get(x, 0) != bare.get(x - 1, 0)) edges.push_back(x);
  edges.push_back(last + 1);
  int narrowest = bare.Width();
  for (std::size_t i = 0; i + 1 < edges.size(); i += 2)
    narrowest = std::min(narrowest, edges[i + 1] - edges[i]);
  std::vector<bool> modules;
  for (std::size_t i = 0; i + 1 < edges.size(); i++) {
    const auto at = [&](int edge) {
      return static_cast<int>(std::lround(static_cast<double>(edge - first) / narrowest));
    };
    modules.insert(modules.end(), static_cast<std::size_t>(std::max(1, at(edges[i + 1]) - at(edges[i]))),
                   i % 2 == 0);
  }
  return modules;
}

}  // namespace

BitMatrix padSymbol(const BitMatrix& bare, const QuietZone& zone) {
  if (bare.Height() == 1) {
    const std::vector<bool> modules = linearModules(bare);
    const std::int64_t width = static_cast<std::int64_t>(modules.size()) + zone.left + zone.right;
    BitMatrix padded(
        static_cast<int>(Kodrin::checkedSize(std::max<std::int64_t>(width, 1), 1, 1, "Barcode size")), 1);
    for (std::size_t x = 0; x < modules.size(); x++)
      if (modules[x]) padded.set(zone.left + static_cast<int>(x), 0);
    return padded;
  }
  const std::int64_t width =
      static_cast<std::int64_t>(bare.Width()) + 2 * static_cast<std::int64_t>(zone.left);
  const std::int64_t height =
      static_cast<std::int64_t>(bare.Height()) + 2 * static_cast<std::int64_t>(zone.left);
  Kodrin::checkedSize(width, height, 1, "Barcode size");
  BitMatrix padded(static_cast<int>(width), static_cast<int>(height));
  for (int y = 0; y < bare.Height(); y++)
    for (int x = 0; x < bare.Width(); x++)
      if (bare.get(x, y)) padded.set(x + zone.left, y + zone.left);
  return padded;
}

void layoutCaption(BarcodeFormat format, const std::string& caption, int leftZone, RenderOptions& options) {
  options.caption = caption;
  const bool digits =
      std::all_of(caption.begin(), caption.end(), [](char c) { return c >= '0' && c <= '9'; });
  const int q = leftZone;
  // Module positions: 3 guard modules, 7 per digit, 5 for the centre guard.
  if (digits && format == BarcodeFormat::EAN_13 && caption.size() == 13) {
    options.pieces = {{caption.substr(0, 1), q - 8, q - 1},
                      {caption.substr(1, 6), q + 3, q + 45},
                      {caption.substr(7, 6), q + 50, q + 92}};
    options.longBars = {{q, q + 3}, {q + 45, q + 50}, {q + 92, q + 95}};
  } else if (digits && format == BarcodeFormat::EAN_8 && caption.size() == 8) {
    options.pieces = {{caption.substr(0, 4), q + 3, q + 31}, {caption.substr(4, 4), q + 36, q + 64}};
    options.longBars = {{q, q + 3}, {q + 31, q + 36}, {q + 64, q + 67}};
  } else if (digits && format == BarcodeFormat::UPC_A && caption.size() == 12) {
    // The number system and check digits stand outside, beside their long bars.
    options.pieces = {{caption.substr(0, 1), q - 8, q - 1},
                      {caption.substr(1, 5), q + 10, q + 45},
                      {caption.substr(6, 5), q + 50, q + 85},
                      {caption.substr(11, 1), q + 96, q + 103}};
    options.longBars = {{q, q + 10}, {q + 45, q + 50}, {q + 85, q + 95}};
  }
}

}  // namespace KodrinCli
