// Reading along slanted lines: the lines' geometry (every sample inside the image, at the grey
// level there, the lines covering the image and ending at its edges), and symbols zint draws
// turned at every angle between the rows' reach and the turned image's, read with try-harder,
// their points mapped back onto the symbol, and not read where the caller excludes turning.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "kodrin/core/Errors.h"
#include "kodrin/image/BinaryBitmap.h"
#include "kodrin/image/GlobalHistogramBinarizer.h"
#include "kodrin/image/RGBLuminanceSource.h"
#include "kodrin/oned/MultiFormatOneDReader.h"
#include "kodrin/oned/SlantedRows.h"
#include "support/ImageDegradation.h"
#include "support/LinearSymbols.h"

using namespace Kodrin;
using namespace Kodrin::Testing;
using Kodrin::OneD::SlantedRows;

namespace {

// A ramp: bilinear sampling reproduces it exactly, so a sample's level tells where it was taken.
std::vector<std::uint8_t> ramp(int width, int height) {
  std::vector<std::uint8_t> grey(static_cast<std::size_t>(width * height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      grey[static_cast<std::size_t>(y * width + x)] = static_cast<std::uint8_t>(3 * x + 5 * y);
  return grey;
}

}  // namespace

TEST(SlantedRowsTest, SamplesLieInTheImageAtItsGreyLevelAndCoverIt) {
  const int width = 37, height = 23;
  const auto grey = ramp(width, height);
  for (const double degrees : {0.0, 30.0, 45.0, 60.0, 90.0, 120.0, 135.0, 150.0, 210.0, 333.0}) {
    SCOPED_TRACE(degrees);
    const SlantedRows lines(grey, width, height, degrees);
    // The frame is the image's box seen along the lines.
    const double a = degrees * std::numbers::pi / 180.0;
    const double c = std::abs(std::cos(a)), s = std::abs(std::sin(a));
    EXPECT_NEAR(lines.Width(), (width - 1) * c + (height - 1) * s + 1, 1.0);
    EXPECT_NEAR(lines.Height(), (width - 1) * s + (height - 1) * c + 1, 1.0);

    std::vector<std::uint8_t> samples;
    std::vector<int> nearest(static_cast<std::size_t>(width * height), 0);
    long total = 0;
    for (int line = 0; line < lines.Height(); ++line) {
      const auto [first, end] = lines.sample(line, samples);
      if (end == first) continue;
      ASSERT_LE(0, first);
      ASSERT_LE(end, lines.Width());
      total += end - first;
      for (int u = first; u < end; ++u) {
        const ResultPoint p = lines.toImage(static_cast<float>(u), static_cast<float>(line));
        ASSERT_GE(p.X(), -1e-3f);
        ASSERT_LE(p.X(), width - 1 + 1e-3f);
        ASSERT_GE(p.Y(), -1e-3f);
        ASSERT_LE(p.Y(), height - 1 + 1e-3f);
        EXPECT_NEAR(samples[static_cast<std::size_t>(u - first)], 3 * p.X() + 5 * p.Y(), 1.0)
            << u << "," << line;
        ++nearest[static_cast<std::size_t>(std::lround(p.Y()) * width + std::lround(p.X()))];
      }
      // Each line takes every position inside the image: one more on either side lies outside.
      for (const int outside : {first - 1, end}) {
        if (outside < 0 || outside >= lines.Width()) continue;
        const ResultPoint p = lines.toImage(static_cast<float>(outside), static_cast<float>(line));
        EXPECT_TRUE(p.X() < 0 || p.X() > width - 1 || p.Y() < 0 || p.Y() > height - 1)
            << outside << "," << line;
      }
    }
    // One sample a pixel, near enough: lines and samples one pixel apart.
    EXPECT_NEAR(static_cast<double>(total), width * height, 0.15 * width * height);
    // And no pixel far from every line: each lies within a pixel of some sample.
    int missed = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        bool near = false;
        for (int dy = -1; dy <= 1 && !near; ++dy)
          for (int dx = -1; dx <= 1 && !near; ++dx) {
            const int nx = x + dx, ny = y + dy;
            near = nx >= 0 && nx < width && ny >= 0 && ny < height &&
                   nearest[static_cast<std::size_t>(ny * width + nx)] > 0;
          }
        missed += near ? 0 : 1;
      }
    EXPECT_EQ(missed, 0);
  }
}

TEST(SlantedRowsTest, AtNoAngleTheLinesAreTheRows) {
  const int width = 9, height = 4;
  const auto grey = ramp(width, height);
  const SlantedRows lines(grey, width, height, 0.0);
  ASSERT_EQ(lines.Width(), width);
  ASSERT_EQ(lines.Height(), height);
  std::vector<std::uint8_t> samples;
  for (int y = 0; y < height; ++y) {
    const auto [first, end] = lines.sample(y, samples);
    ASSERT_EQ(first, 0);
    ASSERT_EQ(end, width);
    for (int x = 0; x < width; ++x)
      EXPECT_EQ(samples[static_cast<std::size_t>(x)], grey[static_cast<std::size_t>(y * width + x)]);
  }
}

TEST(SlantedRowsTest, MisuseAndLinesOutsideTheFrame) {
  const std::vector<std::uint8_t> grey(12, 200);
  EXPECT_THROW(SlantedRows(grey, 0, 5, 45.0), ArgumentException);
  EXPECT_THROW(SlantedRows(grey, 4, 4, 45.0), ArgumentException);  // 16 values wanted, 12 given
  const SlantedRows lines(grey, 4, 3, 45.0);
  std::vector<std::uint8_t> samples;
  EXPECT_EQ(lines.sample(-1, samples), (std::pair{0, 0}));
  EXPECT_EQ(lines.sample(lines.Height(), samples), (std::pair{0, 0}));
  // A one-pixel image: one line of one sample.
  const SlantedRows dot(grey, 1, 1, 30.0);
  EXPECT_EQ(dot.Width(), 1);
  EXPECT_EQ(dot.Height(), 1);
  EXPECT_EQ(dot.sample(0, samples), (std::pair{0, 1}));
  EXPECT_EQ(samples[0], 200);
}

TEST(SlantedRowsTest, TurnedSymbolsReadWithTryHarderAtEveryAngle) {
  struct Case {
    const char* name;
    const char* zintType;
    const char* data;
    BarcodeFormat format;
    const char* text;
    std::vector<int> degrees;
  };
  // Between the rows' reach and the turned image's: for EAN-13 every 5 degrees of one quadrant
  // (the lines are 15 degrees apart), for the others one angle in each quadrant (both ways and
  // upside down).
  const Case cases[] = {
      {"EAN-13",
       "13",
       "400638133393",
       BarcodeFormat::EAN_13,
       "4006381333931",
       {25, 30, 35, 40, 45, 50, 55, 60, 65}},
      {"UPC-E", "37", "0123456", BarcodeFormat::UPC_E, "01234565", {40, 125, 215, 310}},
      {"Code 128", "20", "LOT 42/B", BarcodeFormat::CODE_128, "LOT 42/B", {35, 140, 230, 325}},
      {"Code 39", "8", "SLANT-39", BarcodeFormat::CODE_39, "SLANT-39", {55, 120, 245, 300}},
      {"ITF", "3", "246813", BarcodeFormat::ITF, "246813", {50, 155, 205, 330}},
  };
  for (const auto& c : cases) {
    const std::string modules = zintModules(c.zintType, c.data);
    ASSERT_FALSE(modules.empty()) << c.name;
    const int scale = 3, quiet = 12, barModules = 30;
    const GreyImage upright = drawModules(modules, scale, quiet, barModules);
    for (const int degrees : c.degrees) {
      SCOPED_TRACE(std::string(c.name) + " turned " + std::to_string(degrees));
      const GreyImage turned = rotateImage(upright, degrees);
      const auto result = readLinear(turned, std::nullopt, true);
      ASSERT_NE(result, nullptr);
      EXPECT_EQ(result->Text(), c.text);
      EXPECT_EQ(result->BarcodeFormat(), c.format);
      // The ends lie on the symbol: within its bars' half height of its axis through the
      // image's middle, and most of the symbol's length apart.
      const auto& points = result->ResultPoints();
      ASSERT_TRUE(points && points->size() >= 2);
      const double a = degrees * std::numbers::pi / 180.0;
      const double centre = turned.width / 2.0;
      const double length = static_cast<double>(modules.size() * scale);
      for (std::size_t i = 0; i < 2; ++i) {
        const double dx = (*points)[i].X() - centre, dy = (*points)[i].Y() - centre;
        EXPECT_LE(std::abs(-dx * std::sin(a) + dy * std::cos(a)), barModules * scale / 2.0) << i;
        EXPECT_LE(std::abs(dx * std::cos(a) + dy * std::sin(a)), length / 2.0 + scale) << i;
      }
      EXPECT_GE(std::hypot((*points)[1].X() - (*points)[0].X(), (*points)[1].Y() - (*points)[0].Y()),
                0.8 * length);
    }
  }
}

TEST(SlantedRowsTest, SlantedLinesOnlyWithTryHarderAndTurning) {
  const GreyImage turned = rotateImage(drawModules(zintModules("20", "LOT 42/B"), 3, 12, 30), 45);
  auto read = [&](std::vector<DecodeHintType> flags) {
    auto hints = std::make_shared<DecodeHints>();
    for (const auto flag : flags) hints->set(flag, true);
    BinaryBitmap image(std::make_shared<GlobalHistogramBinarizer>(std::make_shared<RGBLuminanceSource>(
        turned.pixels, turned.width, turned.height, BitmapFormat::Gray8)));
    OneD::MultiFormatOneDReader reader(hints);
    const auto one = reader.decode(image, hints);
    const auto many = reader.decodeMultiple(image, hints);
    EXPECT_EQ(one != nullptr, many.has_value());
    return one;
  };
  const auto found = read({DecodeHintType::TRY_HARDER});
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->Text(), "LOT 42/B");
  const int* orientation = found->metadata<int>(ResultMetadataType::ORIENTATION);
  ASSERT_NE(orientation, nullptr);
  EXPECT_EQ(*orientation, 45);
  EXPECT_EQ(read({}), nullptr);
  EXPECT_EQ(read({DecodeHintType::TRY_HARDER, DecodeHintType::TRY_HARDER_WITHOUT_ROTATION}), nullptr);
}
