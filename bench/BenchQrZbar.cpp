// QR Code reading speed and read rate next to zbar, on the same in-memory grey images: symbols of
// versions 1 to 10 placed on a textured page at 640x480 and 1920x1080, clean and degraded
// (turned, in perspective, blurred with noise, low contrast), at 2 pixels per module, dense
// symbols (version 25 and up), symbols on a photographic texture, pages without any symbol (text,
// plain paper, texture), and 12 MP pages with and without one. Before the timed benchmarks a
// summary prints, per image set, each reader's read rate and the time ratios (ours / zbar, and
// ours with TRY_HARDER / zbar).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchImages.h"
#include "BenchReads.h"
#include "BenchZbar.h"
#include "kodrin/common/PerspectiveTransform.h"
#include "kodrin/core/EncodingOptions.h"
#include "kodrin/image/BinaryBitmap.h"
#include "kodrin/image/HybridBinarizer.h"
#include "kodrin/image/RGBLuminanceSource.h"
#include "kodrin/qrcode/QRCodeReader.h"
#include "kodrin/qrcode/QRCodeWriter.h"

namespace {

using namespace Kodrin;
using namespace Kodrin::Bench;

// The module grid of `text` (one pixel per module, quiet zone included).
BitMatrix symbolOf(const std::string& text, int level) {
  QrCode::QRCodeWriter writer;
  EncodeHints hints;
  static const std::shared_ptr<const QrCode::Internal::ErrorCorrectionLevel>* LEVELS[] = {
      &QrCode::Internal::ErrorCorrectionLevel::L, &QrCode::Internal::ErrorCorrectionLevel::M,
      &QrCode::Internal::ErrorCorrectionLevel::Q, &QrCode::Internal::ErrorCorrectionLevel::H};
  hints.set(EncodeHintType::ERROR_CORRECTION, *LEVELS[level & 3]);
  return writer.encode(text, BarcodeFormat::QR_CODE, 0, 0, &hints);
}

enum class Variant {
  Clean,
  Turned,
  Perspective,
  BlurNoise,
  LowContrast,
  TwoPixels,
  Dense,
  Textured,
  Empty,
  EmptyPlain,
  EmptyTextured
};
const char* name(Variant v) {
  switch (v) {
    case Variant::Clean:
      return "clean";
    case Variant::Turned:
      return "turned";
    case Variant::Perspective:
      return "perspective";
    case Variant::BlurNoise:
      return "blur+noise";
    case Variant::LowContrast:
      return "low-contrast";
    case Variant::TwoPixels:
      return "2px/module";
    case Variant::Dense:
      return "dense v25+";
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

// Eight images of one size and variant, each with its own text, level, place and angle.
std::vector<Grey> imageSet(int width, int height, Variant variant) {
  static const char* TEXTS[] = {
      "https://example.com/a/b?c=1",
      "HELLO WORLD 2024",
      "0123456789012345678901234567890123456789",
      "Grüße aus Köln, ça va?",
      "A somewhat longer text that needs a version five or six symbol to hold it all.",
      "WIFI:S:net;T:WPA;P:secret;;",
      "mailto:someone@example.org",
      "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor incididunt ut labore "
      "et dolore magna aliqua."};
  std::vector<Grey> set;
  std::mt19937 random(static_cast<std::uint32_t>(width * 31 + static_cast<int>(variant)));
  for (int k = 0; k < 8; ++k) {
    const bool textured = variant == Variant::Textured || variant == Variant::EmptyTextured;
    Grey g = textured                         ? texturedPage(width, height, random())
             : variant == Variant::EmptyPlain ? plainPage(width, height, random())
                                              : page(width, height, random());
    if (variant == Variant::Empty || variant == Variant::EmptyPlain || variant == Variant::EmptyTextured) {
      set.push_back(std::move(g));
      continue;
    }
    g.text = TEXTS[k];
    if (variant == Variant::Dense) {
      // About 1000 characters: version 25 to 31 depending on the level.
      g.text.clear();
      while (g.text.size() < 1000) g.text += TEXTS[(k + g.text.size()) % std::size(TEXTS)];
      g.text.resize(1000);
    }
    const BitMatrix symbol = symbolOf(g.text, k);
    const float n = static_cast<float>(symbol.Width());
    // About a third of the page height, at least 2 pixels per module.
    float side = std::max(2.0f * n, height * (0.25f + 0.02f * static_cast<float>(random() % 8)));
    if (variant == Variant::TwoPixels) side = 2.0f * n;
    if (variant == Variant::Dense) side = 3.0f * n;
    const float cx = width * (0.3f + 0.4f * static_cast<float>(random() % 100) / 100.0f);
    const float cy = height * 0.5f;
    const float angle = variant == Variant::Turned
                            ? (10.0f + static_cast<float>(random() % 70)) * 3.14159265f / 180.0f
                            : 0.0f;
    const auto toPage = modulesToPage(n, placedSquare(cx, cy, side, angle, variant == Variant::Perspective));
    const bool low = variant == Variant::LowContrast;
    draw(g, symbol, toPage, low ? 120 : 30, low ? 190 : 230);
    if (variant == Variant::BlurNoise) blurAndNoise(g, random());
    set.push_back(std::move(g));
  }
  return set;
}

// Our reader through the facade, QR Code only; OursHarder with TRY_HARDER (every third row scanned).
using Ours = OurReader<false, BarcodeFormat::QR_CODE>;
using OursHarder = OurReader<true, BarcodeFormat::QR_CODE>;
// Every format with TRY_HARDER, as `kodrin read` reads: what a page costs when any symbol may be on it.
using OursAllHarder = OurReader<true>;
// zbar's scanner with only QR Code enabled, and with every symbology it knows enabled (its default).
using Zbar = ZbarReader<zbar::ZBAR_QRCODE>;
using ZbarAll = ZbarReader<>;

ImageSets<Variant>& sets() {
  static ImageSets<Variant> made({{640, 480, Variant::Clean},           {640, 480, Variant::Turned},
                                  {640, 480, Variant::Perspective},     {640, 480, Variant::BlurNoise},
                                  {640, 480, Variant::LowContrast},     {640, 480, Variant::TwoPixels},
                                  {640, 480, Variant::Textured},        {640, 480, Variant::Empty},
                                  {640, 480, Variant::EmptyPlain},      {640, 480, Variant::EmptyTextured},
                                  {1920, 1080, Variant::Clean},         {1920, 1080, Variant::Turned},
                                  {1920, 1080, Variant::Perspective},   {1920, 1080, Variant::BlurNoise},
                                  {1920, 1080, Variant::LowContrast},   {1920, 1080, Variant::TwoPixels},
                                  {1920, 1080, Variant::Dense},         {1920, 1080, Variant::Textured},
                                  {1920, 1080, Variant::Empty},         {1920, 1080, Variant::EmptyPlain},
                                  {1920, 1080, Variant::EmptyTextured}, {4000, 3000, Variant::Clean},
                                  {4000, 3000, Variant::Textured},      {4000, 3000, Variant::Empty},
                                  {4000, 3000, Variant::EmptyTextured}},
                                 imageSet);
  return made;
}

// With KODRIN_QR_BENCH_DUMP=<dir>, every image that one reader reads and the other misses is
// written there as a PGM named after its set, index and the reader that missed it.
void dumpDisagreements(const std::string& label, const std::vector<Grey>& set) {
  const char* dir = std::getenv("KODRIN_QR_BENCH_DUMP");
  if (dir == nullptr) return;
  Ours ours;
  Zbar zbar;
  for (std::size_t k = 0; k < set.size(); ++k) {
    const bool a = ours.read(set[k]), b = zbar.read(set[k]);
    if (a == b) continue;
    std::string file = std::string(dir) + "/" + label + "-" + std::to_string(k) +
                       (a ? "-zbar-missed" : "-ours-missed") + ".pgm";
    for (char& c : file)
      if (c == ' ') c = '_';
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
      std::fprintf(f, "P5\n%d %d\n255\n", set[k].width, set[k].height);
      std::fwrite(set[k].pixels.data(), 1, set[k].pixels.size(), f);
      std::fclose(f);
    }
  }
}

void printSummary() {
  std::printf("%-24s %10s %10s %8s %8s %7s %11s %8s %7s %11s %11s\n", "image set (8 each)", "ours ms",
              "zbar ms", "ours", "zbar", "ratio", "harder ms", "harder", "ratio", "all -t ms", "zbar all ms");
  double oursTotal = 0, zbarTotal = 0, harderTotal = 0;
  int oursRead = 0, zbarRead = 0, harderRead = 0, count = 0;
  // KODRIN_QR_BENCH_SETS=<text> limits the summary to the sets whose label contains it.
  const char* only = std::getenv("KODRIN_QR_BENCH_SETS");
  for (std::size_t i = 0; i < sets().size(); ++i) {
    const std::string label = sets().label(i);
    if (only != nullptr && label.find(only) == std::string::npos) continue;
    const auto& set = sets().images(i);
    Ours ours;
    OursHarder harder;
    Zbar zbar;
    const auto [oursTime, oursN] = measureReads(ours, set, 5);
    const auto [zbarTime, zbarN] = measureReads(zbar, set, 5);
    const auto [harderTime, harderN] = measureReads(harder, set, 5);
    OursAllHarder all;
    ZbarAll zbarAll;
    const auto [allTime, allN] = measureReads(all, set, 1);
    const auto [zbarAllTime, zbarAllN] = measureReads(zbarAll, set, 1);
    std::printf("%-24s %10.2f %10.2f %5d/%-2zu %5d/%-2zu %7.2f %11.2f %5d/%-2zu %7.2f %11.2f %11.2f\n",
                label.c_str(), 1e3 * oursTime / static_cast<double>(set.size()),
                1e3 * zbarTime / static_cast<double>(set.size()), oursN, set.size(), zbarN, set.size(),
                oursTime / zbarTime, 1e3 * harderTime / static_cast<double>(set.size()), harderN, set.size(),
                harderTime / zbarTime, 1e3 * allTime / static_cast<double>(set.size()),
                1e3 * zbarAllTime / static_cast<double>(set.size()));
    (void)allN;
    (void)zbarAllN;
    dumpDisagreements(label, set);
    oursTotal += oursTime, zbarTotal += zbarTime, harderTotal += harderTime;
    oursRead += oursN, zbarRead += zbarN, harderRead += harderN, count += static_cast<int>(set.size());
  }
  std::printf("%-24s %10.2f %10.2f %5d/%-2d %5d/%-2d %7.2f %11.2f %5d/%-2d %7.2f\n", "all",
              1e3 * oursTotal / count, 1e3 * zbarTotal / count, oursRead, count, zbarRead, count,
              oursTotal / zbarTotal, 1e3 * harderTotal / count, harderRead, count, harderTotal / zbarTotal);
}

void BM_Ours(benchmark::State& state) {
  sets().readSet<Ours>(state);
}
void BM_Zbar(benchmark::State& state) {
  sets().readSet<Zbar>(state);
}

BENCHMARK(BM_Ours)->DenseRange(0, sets().last())->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Zbar)->DenseRange(0, sets().last())->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return runWithSummary(argc, argv, printSummary);
}
