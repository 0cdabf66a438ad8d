// Every linear symbology zbar reads (EAN-13, EAN-8, UPC-A, UPC-E, with 2- and 5-digit add-ons,
// Code 128, Code 39, Code 93, ITF, Codabar), each drawn by zint and by bwip-js, under the
// degradations of real captures: 1 to 4 pixels per module (fractional scales too), turns, keystone,
// blur, noise, JPEG, low contrast, uneven light, busy and textured backgrounds, tight quiet zones
// and short bars. Our reader (try-harder, every linear format) and zbar read the same images in one
// run; the table of both read counts per symbology and degradation is printed. Our reader makes
// no false read, and reads at least as many as zbar of every degradation over all symbologies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>

#include "kodrin/oned/UPCEReader.h"
#include "kodrin/reader/BarcodeReader.h"
#include "support/ImageDegradation.h"
#include "support/ImageOps.h"
#include "support/LinearSymbols.h"

using namespace Kodrin;
using namespace Kodrin::Testing;

namespace {

struct Symbol {
  const char* kind;  // the row of the table
  BarcodeFormat format;
  std::string modules;
  std::string text;   // our text
  std::string addOn;  // the add-on's digits, if any
};

// The modules of a linear symbol bwip-js draws at one pixel per module, read off its middle row.
std::string modulesOf(const GreyImage& image) {
  std::string modules;
  const int y = image.height / 2;
  for (int x = 0; x < image.width; ++x)
    modules += image.pixels[static_cast<std::size_t>(y * image.width + x)] < 128 ? '1' : '0';
  const auto first = modules.find('1');
  const auto last = modules.rfind('1');
  return first == std::string::npos ? std::string() : modules.substr(first, last - first + 1);
}

// The modules at `moduleWidth` pixels each (fractional: a pixel gets the share of ink it covers),
// a quiet zone of `quiet` modules each side and bars `barHeight` pixels tall, 255 paper, 0 ink.
GreyImage drawAt(const std::string& modules, double moduleWidth, int quiet = 10, int barHeight = 60) {
  const int margin = static_cast<int>(std::ceil(quiet * moduleWidth));
  const int width =
      static_cast<int>(std::ceil(static_cast<double>(modules.size()) * moduleWidth)) + 2 * margin;
  const int height = barHeight + 2 * std::min(margin, 12);
  GreyImage image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height), 255)};
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width), 255);
  for (int x = 0; x < width; ++x) {
    double ink = 0;
    for (int s = 0; s < 8; ++s) {
      const auto m = static_cast<std::ptrdiff_t>(std::floor((x - margin + (s + 0.5) / 8) / moduleWidth));
      if (m >= 0 && m < static_cast<std::ptrdiff_t>(modules.size()) &&
          modules[static_cast<std::size_t>(m)] == '1')
        ink += 1.0 / 8;
    }
    row[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(std::lround(255 * (1 - ink)));
  }
  const int top = (height - barHeight) / 2;
  for (int y = top; y < top + barHeight; ++y)
    std::copy(row.begin(), row.end(), image.pixels.begin() + static_cast<std::ptrdiff_t>(y * width));
  return image;
}

// Light falling off across the image: full at the left, `darkest` of it at the right, and a
// little from top to bottom.
GreyImage unevenLight(const GreyImage& image, double darkest) {
  GreyImage out = image;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const double light = 1.0 - (1.0 - darkest) * (0.8 * x / image.width + 0.2 * y / image.height);
      auto& p = out.pixels[static_cast<std::size_t>(y * image.width + x)];
      p = static_cast<std::uint8_t>(std::lround(p * light));
    }
  return out;
}

// The image on a photographic texture twice its size: light and shade at three scales and sensor
// grain, busy right up to the symbol's quiet zone.
GreyImage onTexture(const GreyImage& image, std::uint32_t seed) {
  const int width = image.width * 2, height = image.height * 3;
  std::mt19937 random(seed);
  std::vector<double> value(static_cast<std::size_t>(width * height), 30.0);
  for (const auto& [cell, amplitude] : {std::pair{48, 140.0}, {12, 60.0}, {3, 30.0}}) {
    const int cols = width / cell + 2;
    std::vector<double> grid(static_cast<std::size_t>(cols * (height / cell + 2)));
    std::uniform_real_distribution<double> level(0, amplitude);
    for (double& v : grid) v = level(random);
    auto at = [&](int cx, int cy) { return grid[static_cast<std::size_t>(cy * cols + cx)]; };
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const double fx = static_cast<double>(x % cell) / cell, fy = static_cast<double>(y % cell) / cell;
        const int cx = x / cell, cy = y / cell;
        value[static_cast<std::size_t>(y * width + x)] +=
            (at(cx, cy) * (1 - fx) + at(cx + 1, cy) * fx) * (1 - fy) +
            (at(cx, cy + 1) * (1 - fx) + at(cx + 1, cy + 1) * fx) * fy;
      }
  }
  std::normal_distribution<double> grain(0, 6);
  GreyImage out{width, height, std::vector<std::uint8_t>(value.size())};
  for (std::size_t i = 0; i < value.size(); ++i)
    out.pixels[i] = static_cast<std::uint8_t>(std::clamp(std::lround(value[i] + grain(random)), 0L, 255L));
  const int left = static_cast<int>(random() % static_cast<unsigned>(width - image.width));
  const int top = height / 3;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      out.pixels[static_cast<std::size_t>((top + y) * width + left + x)] =
          image.pixels[static_cast<std::size_t>(y * image.width + x)];
  return out;
}

GreyImage keystone(const GreyImage& image, double strength) {
  return tilt(image, strength, 12);
}

struct Degradation {
  std::string name;
  std::function<GreyImage(const std::string& modules, std::uint32_t seed)> make;
};

std::vector<Degradation> degradations() {
  std::vector<Degradation> all;
  for (double scale : {1.0, 1.5, 2.0, 2.5, 3.0, 4.0})
    all.push_back({"scale " + std::to_string(scale).substr(0, 3),
                   [scale](const std::string& m, std::uint32_t) { return drawAt(m, scale); }});
  for (double degrees : {-5.0, 2.0, 15.0, 30.0, 45.0, 60.0, 75.0, 90.0, 180.0})
    all.push_back(
        {"turn " + std::to_string(static_cast<int>(degrees)), [degrees](const std::string& m, std::uint32_t) {
           // Turned symbols are drawn taller, as the scan of a turned symbol needs.
           const GreyImage base = drawAt(m, 3.0, 10, std::abs(degrees) >= 15 && degrees < 180 ? 150 : 60);
           return degrees == 90.0    ? turn(base, 1)
                  : degrees == 180.0 ? turn(base, 2)
                                     : rotateImage(base, degrees);
         }});
  for (double strength : {0.15, 0.3})
    all.push_back(
        {"keystone " + std::to_string(strength).substr(0, 4),
         [strength](const std::string& m, std::uint32_t) { return keystone(drawAt(m, 3.0), strength); }});
  for (double sigma : {0.5, 1.0, 1.5, 2.0})
    all.push_back(
        {"blur " + std::to_string(sigma).substr(0, 3),
         [sigma](const std::string& m, std::uint32_t) { return gaussianBlur(drawAt(m, 3.0), sigma); }});
  for (double sigma : {20.0, 40.0})
    all.push_back({"noise " + std::to_string(static_cast<int>(sigma)),
                   [sigma](const std::string& m, std::uint32_t seed) {
                     return addGaussianNoise(drawAt(m, 2.0), sigma, seed);
                   }});
  for (int quality : {10, 20, 30})
    all.push_back({"jpeg " + std::to_string(quality), [quality](const std::string& m, std::uint32_t) {
                     return jpegRoundTrip(drawAt(m, 2.0), quality);
                   }});
  for (auto [dark, light] : {std::pair{110, 160}, {130, 160}})
    all.push_back({"contrast " + std::to_string(dark) + "-" + std::to_string(light),
                   [dark, light](const std::string& m, std::uint32_t) {
                     return compressContrast(drawAt(m, 2.0), dark, light);
                   }});
  all.push_back({"uneven light",
                 [](const std::string& m, std::uint32_t) { return unevenLight(drawAt(m, 2.0), 0.35); }});
  all.push_back({"busy scene", [](const std::string& m, std::uint32_t seed) {
                   const GreyImage symbol = drawAt(m, 2.0);
                   return pasteIntoBusy(symbol, std::max(900, symbol.width + 200), 500, 100, 200, seed);
                 }});
  all.push_back(
      {"textured", [](const std::string& m, std::uint32_t seed) { return onTexture(drawAt(m, 2.5), seed); }});
  all.push_back({"quiet 2 modules", [](const std::string& m, std::uint32_t) { return drawAt(m, 2.0, 2); }});
  all.push_back({"bars 10 px", [](const std::string& m, std::uint32_t) { return drawAt(m, 2.0, 10, 10); }});
  return all;
}

// GS1 texts as zbar gives them: UPC-A as the EAN-13 it is, UPC-E expanded to that EAN-13.
bool zbarMatches(const std::vector<std::string>& reads, const Symbol& s) {
  auto isMain = [&](const std::string& read) {
    if (s.format == BarcodeFormat::UPC_E && read == "0" + OneD::UPCEReader::convertUPCEtoUPCA(s.text))
      return true;
    // Codabar with its start and stop characters.
    if (s.format == BarcodeFormat::CODABAR && read.size() == s.text.size() + 2 &&
        read.substr(1, s.text.size()) == s.text)
      return true;
    return read == s.text || read == "0" + s.text;
  };
  const bool main = std::any_of(reads.begin(), reads.end(), isMain);
  return main && (s.addOn.empty() || std::find(reads.begin(), reads.end(), s.addOn) != reads.end());
}

const std::vector<BarcodeFormat> LINEAR = {
    BarcodeFormat::CODABAR, BarcodeFormat::CODE_39, BarcodeFormat::CODE_93,     BarcodeFormat::CODE_128,
    BarcodeFormat::EAN_8,   BarcodeFormat::EAN_13,  BarcodeFormat::ITF,         BarcodeFormat::UPC_A,
    BarcodeFormat::UPC_E,   BarcodeFormat::RSS_14,  BarcodeFormat::RSS_EXPANDED};

// Our read: right text and format, and the add-on when there is one.
enum class Read { None, Right, Wrong };
Read ourRead(const GreyImage& image, const Symbol& s, std::string& what) {
  BarcodeReader reader;
  reader.setPossibleFormats(LINEAR);
  reader.setTryHarder(true);
  auto result = reader.Decode(image.pixels, image.width, image.height, BitmapFormat::Gray8);
  if (!result) return Read::None;
  what = *result->Text() + " as " + toString(result->BarcodeFormat());
  if (const auto* extension = result->metadata<std::string>(ResultMetadataType::UPC_EAN_EXTENSION))
    what += " + " + *extension;
  if (result->Text() != s.text || result->BarcodeFormat() != s.format) return Read::Wrong;
  const auto addOn = metadataOf<std::string>(*result, ResultMetadataType::UPC_EAN_EXTENSION);
  // An add-on missed leaves the main symbol read rightly, but not the whole of it.
  if (!s.addOn.empty() && !addOn) return Read::None;
  return addOn.value_or("") == s.addOn ? Read::Right : Read::Wrong;
}

}  // namespace

TEST(LinearSideBySideTest, EveryLinearSymbologyUnderEveryDegradation) {
  ASSERT_TRUE(haveProgram("zbarimg") && haveProgram("zint")) << "zbarimg or zint missing";
  // zint symbols: (table row, zint type, zint data, our format, our text, add-on).
  const std::vector<
      std::tuple<const char*, const char*, std::string, BarcodeFormat, std::string, std::string>>
      zint = {
          {"EAN-13", "13", "590123412345", BarcodeFormat::EAN_13, "5901234123457", ""},
          {"EAN-8", "13", "9638507", BarcodeFormat::EAN_8, "96385074", ""},
          {"UPC-A", "34", "72527273070", BarcodeFormat::UPC_A, "725272730706", ""},
          {"UPC-E", "37", "0123456", BarcodeFormat::UPC_E, "01234565", ""},
          {"EAN+2", "13", "978316148410+12", BarcodeFormat::EAN_13, "9783161484100", "12"},
          {"UPC+5", "34", "03600029145+54321", BarcodeFormat::UPC_A, "036000291452", "54321"},
          {"Code128", "20", "LOT-4711/B", BarcodeFormat::CODE_128, "LOT-4711/B", ""},
          {"Code39", "8", "CODE39-A", BarcodeFormat::CODE_39, "CODE39-A", ""},
          {"Code93", "25", "CODE93", BarcodeFormat::CODE_93, "CODE93", ""},
          {"ITF", "3", "12345678", BarcodeFormat::ITF, "12345678", ""},
          {"Codabar", "18", "A12345B", BarcodeFormat::CODABAR, "12345", ""},
      };
  // bwip-js symbols of the same rows, other data.
  const std::vector<std::tuple<const char*, BwipJob, BarcodeFormat, std::string, std::string>> bwip = {
      {"EAN-13", {"ean13", "4006381333931", {}, 1}, BarcodeFormat::EAN_13, "4006381333931", ""},
      {"EAN-8", {"ean8", "95050003", {}, 1}, BarcodeFormat::EAN_8, "95050003", ""},
      {"UPC-A", {"upca", "036000291452", {}, 1}, BarcodeFormat::UPC_A, "036000291452", ""},
      {"UPC-E", {"upce", "06543217", {}, 1}, BarcodeFormat::UPC_E, "06543217", ""},
      {"EAN+2", {"ean13", "5901234123457 07", {}, 1}, BarcodeFormat::EAN_13, "5901234123457", "07"},
      {"UPC+5", {"upca", "725272730706 90000", {}, 1}, BarcodeFormat::UPC_A, "725272730706", "90000"},
      {"Code128", {"code128", "Kodrin 128", {}, 1}, BarcodeFormat::CODE_128, "Kodrin 128", ""},
      {"Code39", {"code39", "ABC-1234", {}, 1}, BarcodeFormat::CODE_39, "ABC-1234", ""},
      {"Code93", {"code93", "TEST93", {{"includecheck", ""}}, 1}, BarcodeFormat::CODE_93, "TEST93", ""},
      {"ITF", {"interleaved2of5", "9876543210", {}, 1}, BarcodeFormat::ITF, "9876543210", ""},
      {"Codabar", {"rationalizedCodabar", "A0123456789B", {}, 1}, BarcodeFormat::CODABAR, "0123456789", ""},
  };
  std::vector<Symbol> symbols;
  for (const auto& [kind, type, data, format, text, addOn] : zint)
    symbols.push_back({kind, format, zintModules(type, data), text, addOn});
  std::vector<BwipJob> jobs;
  for (const auto& entry : bwip) jobs.push_back(std::get<1>(entry));
  const auto drawn = bwipRenderAll(jobs);
  for (std::size_t i = 0; i < bwip.size(); ++i) {
    ASSERT_TRUE(drawn[i]) << "bwip-js refused " << std::get<1>(bwip[i]).encoder;
    const auto& [kind, job, format, text, addOn] = bwip[i];
    symbols.push_back({kind, format, modulesOf(*drawn[i]), text, addOn});
  }

  struct Cell {
    int images = 0, ours = 0, zbar = 0;
  };
  const auto cases = degradations();
  std::map<std::pair<std::string, std::string>, Cell> cells;  // (kind, degradation)
  std::map<std::string, Cell> byDegradation;
  std::vector<GreyImage> images;
  std::vector<std::pair<std::size_t, std::size_t>> made;  // (symbol, degradation) of each image
  std::uint32_t seed = 7;
  int falseReads = 0;
  for (std::size_t s = 0; s < symbols.size(); ++s)
    for (std::size_t d = 0; d < cases.size(); ++d) {
      images.push_back(cases[d].make(symbols[s].modules, seed++));
      made.emplace_back(s, d);
      std::string what;
      const Read read = ourRead(images.back(), symbols[s], what);
      Cell& cell = cells[{symbols[s].kind, cases[d].name}];
      ++cell.images;
      cell.ours += read == Read::Right;
      if (read == Read::Wrong) {
        ++falseReads;
        ADD_FAILURE() << symbols[s].kind << " " << symbols[s].text << ", " << cases[d].name << ": read "
                      << what;
      }
    }
  const auto zbar = zbarReadAll(images, {"-Sean2.enable", "-Sean5.enable"});
  for (std::size_t i = 0; i < images.size(); ++i) {
    cells[{symbols[made[i].first].kind, cases[made[i].second].name}].zbar +=
        zbarMatches(zbar[i], symbols[made[i].first]);
  }

  // The table: a line per degradation, a column per symbology, "ours/zbar" of its two symbols.
  std::vector<std::string> kinds;
  for (const auto& [kind, type, data, format, text, addOn] : zint) kinds.push_back(kind);
  std::printf("%-16s", "degradation");
  for (const auto& kind : kinds) std::printf(" %8s", kind.c_str());
  std::printf(" %9s\n", "all");
  Cell total;
  for (const auto& c : cases) {
    Cell sum;
    std::printf("%-16s", c.name.c_str());
    for (const auto& kind : kinds) {
      const Cell& cell = cells[{kind, c.name}];
      std::printf("    %d/%d%s", cell.ours, cell.zbar, cell.ours < cell.zbar ? "<" : " ");
      sum.images += cell.images, sum.ours += cell.ours, sum.zbar += cell.zbar;
    }
    std::printf(" %4d/%-4d%s\n", sum.ours, sum.zbar, sum.ours < sum.zbar ? " <" : "");
    total.images += sum.images, total.ours += sum.ours, total.zbar += sum.zbar;
    byDegradation[c.name] = sum;
  }
  std::printf("all %d images: ours %d, zbar %d, our false reads %d\n", total.images, total.ours, total.zbar,
              falseReads);
  EXPECT_EQ(falseReads, 0);
  // Of every degradation, at least as many as zbar over all symbologies.
  for (const auto& [name, sum] : byDegradation) EXPECT_GE(sum.ours, sum.zbar) << name;
}
