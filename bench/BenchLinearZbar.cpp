// EAN-13 and Code 128 reading speed and read rate next to zbar, on the same in-memory grey images:
// symbols on a page with text-like strokes and on a photographic texture, at 1080p and 12 MP,
// clean, under Gaussian noise and at 1.5 pixels per module; and pages without any symbol (text,
// plain paper, texture). Both readers look for EAN-13 and Code 128 only. Before the timed
// benchmarks a summary prints, per image set, each reader's read rate and the time ratios (ours /
// zbar, and ours with TRY_HARDER / zbar).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "BenchImages.h"
#include "BenchReads.h"
#include "BenchZbar.h"
#include "kodrin/oned/Code128Writer.h"
#include "kodrin/oned/EAN13Writer.h"

namespace {

using namespace Kodrin;
using namespace Kodrin::Bench;

// The position of each value feeds the seed of imageSet, so reordering or inserting values changes
// the pixels of every later set.
enum class Variant { Clean, Noise, Narrow, Textured, Empty, EmptyPlain, EmptyTextured };
// "?" is returned only for a value outside the enum, since every enumerator has its case.
const char* name(Variant v) {
  switch (v) {
    case Variant::Clean:
      return "clean";
    case Variant::Noise:
      return "noise s=40";
    case Variant::Narrow:
      return "1.5 px/module";
    case Variant::Textured:
      return "on texture";
    case Variant::Empty:
      return "no symbol";
    case Variant::EmptyPlain:
      return "plain, none";
    case Variant::EmptyTextured:
      return "texture, none";
  }
  return "?";
}

// The bars of `modules` at `moduleWidth` pixels per module (fractional: each pixel gets the ink
// it covers), `barHeight` pixels tall from (left, top), over a white box with a 10-module quiet zone.
void drawBars(Grey& g, const std::vector<bool>& modules, float left, int top, float moduleWidth,
              int barHeight) {
  // The white box reaches ten modules past each end of the bars and eight pixels above and below
  // them, clipped to the page.
  const float quiet = 10.0f * moduleWidth;
  const int x0 = std::max(0, static_cast<int>(left - quiet));
  const int x1 =
      std::min(g.width, static_cast<int>(left + static_cast<float>(modules.size()) * moduleWidth + quiet));
  for (int y = std::max(0, top - 8); y < std::min(g.height, top + barHeight + 8); ++y)
    for (int x = x0; x < x1; ++x) {
      float ink = 0.0f;
      // Rows outside the bars keep ink 0 and so are painted 235, the white of the box.
      if (y >= top && y < top + barHeight)
        for (float s = 0.125f; s < 1.0f; s += 0.25f) {
          const auto m =
              static_cast<std::ptrdiff_t>(std::floor((static_cast<float>(x) + s - left) / moduleWidth));
          if (m >= 0 && m < static_cast<std::ptrdiff_t>(modules.size()) &&
              modules[static_cast<std::size_t>(m)])
            ink += 0.25f;
        }
      // Full ink gives 30 and none gives 235, so bars and box are written over whatever the page
      // had there.
      g.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(g.width) +
               static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(std::lround(235.0f - 205.0f * ink));
    }
}

// Each pixel gets its own Gaussian draw, and the sum is clamped to 0..255 before narrowing to a
// byte.
void addNoise(Grey& g, float sigma, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::normal_distribution<float> noise(0.0f, sigma);
  for (auto& p : g.pixels)
    p = static_cast<std::uint8_t>(std::clamp(std::lround(p + noise(random)), 0L, 255L));
}

// Eight images: four EAN-13 and four Code 128, each with its own text and place.
std::vector<Grey> imageSet(int width, int height, Variant variant) {
  std::vector<Grey> set;
  // The seed depends only on width and variant, for example 1920 * 17 + 0 = 32640 for the 1080p
  // clean set, so every run sees the same set.
  std::mt19937 random(static_cast<std::uint32_t>(width * 17 + static_cast<int>(variant)));
  for (int k = 0; k < 8; ++k) {
    const bool textured = variant == Variant::Textured || variant == Variant::EmptyTextured;
    Grey g = textured                         ? texturedPage(width, height, random())
             : variant == Variant::EmptyPlain ? plainPage(width, height, random())
                                              : page(width, height, random());
    // Empty sets keep the page as it is, with an empty text.
    if (variant == Variant::Empty || variant == Variant::EmptyPlain || variant == Variant::EmptyTextured) {
      set.push_back(std::move(g));
      continue;
    }
    std::vector<bool> modules;
    // Even k give EAN-13 and odd k give Code 128, four of each across the eight images.
    if (k % 2 == 0) {
      std::string digits;
      for (int d = 0; d < 12; ++d) digits += static_cast<char>('0' + random() % 10);
      // The first digit is never 0.
      if (digits[0] == '0') digits[0] = '4';
      modules = OneD::EAN13Writer().encode(digits);
      // The check digit weights the rightmost of the twelve digits by 3, then alternates 1 and 3
      // leftwards. For "400000000000" the sum is 4 (the 4 with weight 1), so the check is (10 - 4)
      // % 10 = 6 and the text is "4000000000006".
      int sum = 0;
      for (int d = 0; d < 12; ++d)
        sum += (digits[static_cast<std::size_t>(11 - d)] - '0') * (d % 2 == 0 ? 3 : 1);
      g.text = digits + static_cast<char>('0' + (10 - sum % 10) % 10);
    } else {
      // The number runs 100000..999999, so the text is always "LOT-" plus six digits, a slash and
      // k.
      g.text = "LOT-" + std::to_string(100000 + random() % 900000) + "/" + std::to_string(k);
      modules = OneD::Code128Writer().encode(g.text);
    }
    // Outside Narrow the module scales with page width: 4.8 px at 1920 for k = 0, rising by 0.3 px
    // per k, and 10 px at 4000 for k = 0.
    const float moduleWidth = variant == Variant::Narrow ? 1.5f
                                                         : static_cast<float>(width) / 640.0f *
                                                               (1.6f + 0.1f * static_cast<float>(k));
    const float span = static_cast<float>(modules.size()) * moduleWidth;
    // The left edge falls between 20% and 79.4% of the width not taken by the bars.
    const float left =
        (static_cast<float>(width) - span) * (0.2f + 0.6f * static_cast<float>(random() % 100) / 100.0f);
    // The top lies between 20% and 59.6% of the height, and the bars are a fifth of the height
    // tall.
    const int top = static_cast<int>(static_cast<float>(height) *
                                     (0.2f + 0.4f * static_cast<float>(random() % 100) / 100.0f));
    drawBars(g, modules, left, top, moduleWidth, height / 5);
    if (variant == Variant::Noise) addNoise(g, 40.0f, random());
    set.push_back(std::move(g));
  }
  return set;
}

using Ours = OurReader<false, BarcodeFormat::EAN_13, BarcodeFormat::CODE_128>;
using OursHarder = OurReader<true, BarcodeFormat::EAN_13, BarcodeFormat::CODE_128>;
using Zbar = ZbarReader<zbar::ZBAR_EAN13, zbar::ZBAR_CODE128>;

// The local static is built on the first call, and the benchmark registrations below make that
// call, so the summary and every BM_* read the same images.
ImageSets<Variant>& sets() {
  static ImageSets<Variant> made({{1920, 1080, Variant::Clean},
                                  {1920, 1080, Variant::Noise},
                                  {1920, 1080, Variant::Narrow},
                                  {1920, 1080, Variant::Textured},
                                  {1920, 1080, Variant::Empty},
                                  {1920, 1080, Variant::EmptyPlain},
                                  {1920, 1080, Variant::EmptyTextured},
                                  {4000, 3000, Variant::Clean},
                                  {4000, 3000, Variant::Empty},
                                  {4000, 3000, Variant::EmptyTextured}},
                                 imageSet);
  return made;
}

void printSummary() {
  std::printf("%-24s %9s %9s %6s %6s %7s %10s %7s %7s\n", "image set (8 each)", "ours ms", "zbar ms", "ours",
              "zbar", "ratio", "harder ms", "harder", "ratio");
  for (std::size_t i = 0; i < sets().size(); ++i) {
    const auto& set = sets().images(i);
    Ours ours;
    OursHarder harder;
    Zbar zbar;
    // Each reader gets three rounds on the set, and the time and the count of reads it gives are
    // the ones printed.
    const auto [oursTime, oursN] = measureReads(ours, set, 3);
    const auto [zbarTime, zbarN] = measureReads(zbar, set, 3);
    const auto [harderTime, harderN] = measureReads(harder, set, 3);
    const auto n = static_cast<double>(set.size());
    // Times are printed as milliseconds per image, and a ratio above 1 means ours took longer than
    // zbar. The "/8" assumes the eight images that imageSet makes.
    std::printf("%-24s %9.2f %9.2f %4d/8 %4d/8 %7.2f %10.2f %5d/8 %7.2f\n", sets().label(i).c_str(),
                1e3 * oursTime / n, 1e3 * zbarTime / n, oursN, zbarN, oursTime / zbarTime,
                1e3 * harderTime / n, harderN, harderTime / zbarTime);
  }
}

void BM_Ours(benchmark::State& state) {
  sets().readSet<Ours>(state);
}
void BM_OursHarder(benchmark::State& state) {
  sets().readSet<OursHarder>(state);
}
void BM_Zbar(benchmark::State& state) {
  sets().readSet<Zbar>(state);
}

// DenseRange registers one run per set index, 0 to last inclusive, so each image set is timed on
// its own.
BENCHMARK(BM_Ours)->DenseRange(0, sets().last())->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursHarder)->DenseRange(0, sets().last())->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Zbar)->DenseRange(0, sets().last())->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return runWithSummary(argc, argv, printSummary);
}
