// Drawing, degrading and reading linear symbols for the reader tests.
#include "support/LinearSymbols.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "kodrin/reader/BarcodeReader.h"
#include "support/ImageDegradation.h"
#include "support/ImageOps.h"

namespace Kodrin::Testing {

// Takes only the first dump row, which is the whole symbol for a one-row linear code. If that row
// holds no '1', find_last_of gives npos, npos + 1 wraps to 0, and the erase empties the string.
std::string zintModules(const std::string& type, const std::string& data,
                        const std::vector<std::string>& extraArgs) {
  auto rows = zintDump(type, data, extraArgs);
  if (rows.empty()) throw std::runtime_error("zint drew nothing for " + data);
  std::string modules = rows.front();
  // A linear symbol ends with a bar: what follows is the dump's padding to whole hex digits.
  modules.erase(modules.find_last_of('1') + 1);
  return modules;
}

// Reads row 0 and cuts away the blank modules on both sides. For example, "0011010100" has first =
// 2 and last = 7, so it returns substr(2, 6) = "110101". A row with no bar gives an empty string.
std::string symbolModules(const BitMatrix& matrix) {
  const std::string modules = rowBits(matrix);
  const std::size_t first = modules.find('1');
  if (first == std::string::npos) return {};
  return modules.substr(first, modules.find_last_of('1') - first + 1);
}

// With scale 3, quietZone 12 and barHeight 30, the bars are 90 pixels tall and quietY = 12 * 3 / 2
// + 4 = 22, so the margin above and below is about half the side margin. Empty modules give a
// plain white image, here 72 x 134.
GreyImage drawModules(const std::string& modules, int scale, int quietZone, int barHeight) {
  const int bars = std::max(20, barHeight * scale);
  const int quietY = quietZone * scale / 2 + 4;
  if (modules.empty()) {
    const int width = 2 * quietZone * scale, height = bars + 2 * quietY;
    return {
        width, height,
        std::vector<std::uint8_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 255)};
  }
  // A one-pixel-high matrix with one column per module, where a '1' module is set.
  BitMatrix row(static_cast<int>(modules.size()), 1);
  for (std::size_t m = 0; m < modules.size(); ++m)
    if (modules[m] == '1') row.set(static_cast<int>(m), 0);
  return renderModules(row, scale, bars, quietZone * scale, quietY);
}

// Each pass sends (x, y) to column out.height - 1 - y, row x of an image whose sides are swapped.
// This is clockwise: the top-left pixel of a 3 x 2 image lands at the top-right of the 2 x 3
// result. Zero or negative counts return a copy, and counts are not reduced modulo 4.
GreyImage turn(const GreyImage& source, int quarterTurns) {
  GreyImage out = source;
  for (int q = 0; q < quarterTurns; ++q) {
    GreyImage next;
    next.width = out.height;
    next.height = out.width;
    next.pixels.resize(out.pixels.size());
    for (int y = 0; y < out.height; ++y)
      for (int x = 0; x < out.width; ++x)
        next.pixels[static_cast<std::size_t>(x) * static_cast<std::size_t>(next.width) +
                    static_cast<std::size_t>(out.height - 1 - y)] =
            out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) +
                       static_cast<std::size_t>(x)];
    out = std::move(next);
  }
  return out;
}

std::vector<DegradedImage> degradedSet(const std::string& modules, std::uint32_t seed) {
  std::vector<DegradedImage> set;
  // Four views drawn directly at 1 to 4 pixels per module. All later views start from the 3-pixel
  // drawing, except the busy scene.
  for (int scale = 1; scale <= 4; ++scale)
    set.push_back({"scale" + std::to_string(scale), drawModules(modules, scale)});
  const GreyImage base = drawModules(modules, 3);
  set.push_back({"rotate+3", rotateImage(base, 3.0)});
  set.push_back({"rotate-2", rotateImage(base, -2.0)});
  set.push_back({"rotate180", turn(base, 2)});
  // Only the quarter turn, the busy scene and the inverted view ask for a try mode. The inverted
  // view sets tryInverted, not tryHarder.
  set.push_back({"rotate90", turn(base, 1), true});
  set.push_back({"blur", gaussianBlur(base, 1.0)});
  set.push_back({"noise", addNoise(base, 30, seed)});
  set.push_back({"lowcontrast", compressContrast(base, 110, 150)});
  set.push_back({"inverted", invert(base), false, true});
  set.push_back({"tilt", tilt(base, 0.15)});
  const GreyImage small = drawModules(modules, 2);
  // The symbol is pasted at x = 100, and the scene is at least 200 pixels wider than it, so at
  // least 100 pixels of scene remain on its right.
  const int sceneWidth = std::max(900, small.width + 200);
  set.push_back({"busy", pasteIntoBusy(small, sceneWidth, 600, 100, 260, seed), true});
  return set;
}

std::shared_ptr<Result> readLinear(const GreyImage& image, std::optional<BarcodeFormat> format,
                                   bool tryHarder, bool tryInverted,
                                   const std::vector<std::pair<DecodeHintType, HintValue>>& extraHints) {
  // A new reader for each call, so try modes and hints from one view do not carry into the next.
  BarcodeReader reader;
  reader.setTryHarder(tryHarder);
  reader.setTryInverted(tryInverted);
  if (format) reader.setPossibleFormats(std::vector<BarcodeFormat>{*format});
  for (const auto& [key, value] : extraHints) reader.Options()->Hints().set(key, value);
  return reader.Decode(image.pixels, image.width, image.height, BitmapFormat::Gray8);
}

void expectReadsUnderDegradations(const std::string& modules, BarcodeFormat format, const std::string& text,
                                  const std::vector<std::pair<DecodeHintType, HintValue>>& extraHints,
                                  std::uint32_t seed) {
  for (const auto& view : degradedSet(modules, seed)) {
    SCOPED_TRACE(view.name);
    auto result = readLinear(view.image, format, view.tryHarder, view.tryInverted, extraHints);
    // ASSERT_NE returns from this function, so the first view that reads nothing ends the loop and
    // later views go unchecked. SCOPED_TRACE makes every failure name its view.
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->Text(), text);
    EXPECT_EQ(result->BarcodeFormat(), format);
  }
}

}  // namespace Kodrin::Testing
