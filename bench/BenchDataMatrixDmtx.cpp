// Data Matrix reading and writing next to libdmtx (and writing next to libzint), on the same
// in-memory grey images: square symbols of 10x10 to 48x48 placed on plain and textured pages of
// 640x480 and 1920x1080 (and plain at 12 MP), clean and degraded (turned, in perspective, blurred
// with noise, low contrast), and pages of text or texture without any symbol. Before the timed
// benchmarks a summary prints, per image set, each reader's read rate and mean time per image,
// their ratio, and the time of reading with every format and try-harder.
#include <benchmark/benchmark.h>
#include <dmtx.h>
#include <zint.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchImages.h"
#include "BenchReads.h"
#include "kodrin/datamatrix/DataMatrixWriter.h"

namespace {

using namespace Kodrin;
using namespace Kodrin::Bench;

const char* const TEXTS[] = {
    "0123456789",
    "HELLO WORLD",
    "https://example.com/item?id=42",
    "Lot 2024-11 / serial 000123456789",
    "A Data Matrix symbol with a longer text, in mixed Case and with digits 0123456789.",
    "\x1D"
    "0103453120000011"
    "10ABCD1234",
    "12345678901234567890123456789012345678901234567890",
    "kodrin",
};

enum class Variant { Plain, Textured, Turned, Perspective, BlurNoise, LowContrast, NoneText, NoneTexture };
const char* name(Variant v) {
  switch (v) {
    case Variant::Plain:
      return "plain";
    case Variant::Textured:
      return "textured";
    case Variant::Turned:
      return "turned";
    case Variant::Perspective:
      return "perspective";
    case Variant::BlurNoise:
      return "blur+noise";
    case Variant::LowContrast:
      return "low-contrast";
    case Variant::NoneText:
      return "text, none";
    case Variant::NoneTexture:
      return "texture, none";
  }
  return "?";
}

// Eight images of one size and variant, each with its own text, place and angle.
std::vector<Grey> imageSet(int width, int height, Variant variant) {
  std::vector<Grey> set;
  std::mt19937 random(static_cast<std::uint32_t>(width * 31 + static_cast<int>(variant)));
  for (int k = 0; k < 8; ++k) {
    if (variant == Variant::NoneText || variant == Variant::NoneTexture) {
      // Pages without a symbol: what every reader pays before it can say so.
      set.push_back(variant == Variant::NoneText ? page(width, height, random())
                                                 : texturedPage(width, height, random()));
      continue;
    }
    Grey g = page(width, height, random());
    if (variant == Variant::Plain) std::fill(g.pixels.begin(), g.pixels.end(), 235);
    g.text = TEXTS[k];
    EncodeHints hints;
    hints.set(EncodeHintType::DATA_MATRIX_SHAPE, SymbolShapeHint::FORCE_SQUARE);
    const BitMatrix symbol =
        DataMatrix::DataMatrixWriter().encode(g.text, BarcodeFormat::DATA_MATRIX, 0, 0, &hints);
    const float n = static_cast<float>(symbol.Width());
    // A fifth to a third of the page height, at least 3 pixels per module.
    const float side = std::max(3.0f * n, height * (0.2f + 0.02f * static_cast<float>(random() % 8)));
    const float cx = width * (0.3f + 0.4f * static_cast<float>(random() % 100) / 100.0f);
    const float cy = height * 0.5f;
    const float angle = variant == Variant::Turned
                            ? (10.0f + static_cast<float>(random() % 70)) * 3.14159265f / 180.0f
                            : 0.0f;
    const std::vector<float> q = placedSquare(cx, cy, side, angle, variant == Variant::Perspective);
    // A light quiet zone: the page is cleared around the symbol's bounding box, two modules wide.
    const float margin = 2.0f * side / n;
    float minX = q[0], maxX = q[0], minY = q[1], maxY = q[1];
    for (std::size_t i = 0; i < 8; i += 2) {
      minX = std::min(minX, q[i]), maxX = std::max(maxX, q[i]);
      minY = std::min(minY, q[i + 1]), maxY = std::max(maxY, q[i + 1]);
    }
    for (int y = std::max(0, static_cast<int>(minY - margin));
         y < std::min(height, static_cast<int>(maxY + margin)); ++y)
      for (int x = std::max(0, static_cast<int>(minX - margin));
           x < std::min(width, static_cast<int>(maxX + margin)); ++x)
        g.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                 static_cast<std::size_t>(x)] = 230;
    const auto toPage = modulesToPage(n, q);
    const bool low = variant == Variant::LowContrast;
    draw(g, symbol, toPage, low ? 100 : 30, low ? 180 : 230);
    if (variant == Variant::BlurNoise) blurAndNoise(g, random());
    set.push_back(std::move(g));
  }
  return set;
}

using Ours = OurReader<false, BarcodeFormat::DATA_MATRIX>;
// Every format with try-harder, as `kodrin read` reads a file: what a page costs when any
// symbol may be on it.
using OursEveryFormat = OurReader<true>;

// libdmtx: the first symbol it finds, within two seconds (it scans a page until it finds one).
struct Dmtx {
  bool read(const Grey& g) {
    std::vector<std::uint8_t> pixels = g.pixels;
    DmtxImage* image = dmtxImageCreate(pixels.data(), g.width, g.height, DmtxPack8bppK);
    if (image == nullptr) return false;
    dmtxImageSetProp(image, DmtxPropImageFlip, DmtxFlipNone);
    DmtxDecode* decode = dmtxDecodeCreate(image, 1);
    bool ok = false;
    DmtxTime timeout = dmtxTimeAdd(dmtxTimeNow(), 2000);
    if (DmtxRegion* region = dmtxRegionFindNext(decode, &timeout)) {
      if (DmtxMessage* message = dmtxDecodeMatrixRegion(decode, region, DmtxUndefined)) {
        ok = std::string(reinterpret_cast<const char*>(message->output), message->outputIdx) == g.text;
        dmtxMessageDestroy(&message);
      }
      dmtxRegionDestroy(&region);
    }
    dmtxDecodeDestroy(&decode);
    dmtxImageDestroy(&image);
    return ok;
  }
};

// The page sizes: VGA, 1080p and a 12 MP photo.
int heightOf(int width) {
  return width == 640 ? 480 : width == 1920 ? 1080 : 3000;
}

const std::vector<Grey>& images(int width, Variant variant) {
  static std::map<std::pair<int, Variant>, std::vector<Grey>> cache;
  auto& set = cache[{width, variant}];
  if (set.empty()) set = imageSet(width, heightOf(width), variant);
  return set;
}

constexpr Variant VARIANTS[] = {Variant::Plain,       Variant::Textured,   Variant::Turned,
                                Variant::Perspective, Variant::BlurNoise,  Variant::LowContrast,
                                Variant::NoneText,    Variant::NoneTexture};
constexpr int VARIANT_COUNT = static_cast<int>(std::size(VARIANTS));
// At 12 MP, a symbol on plain paper and the pages without one.
constexpr Variant LARGE_VARIANTS[] = {Variant::Plain, Variant::NoneText, Variant::NoneTexture};

template <class R>
void BM_Read(benchmark::State& state) {
  readEachPage<R>(state, images(static_cast<int>(state.range(0)), VARIANTS[state.range(1)]), "");
}

void readArgs(benchmark::internal::Benchmark* b) {
  for (int width : {640, 1920})
    for (int v = 0; v < VARIANT_COUNT; ++v) b->Args({width, v});
}
BENCHMARK_TEMPLATE(BM_Read, Ours)->Apply(readArgs)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Read, Dmtx)->Apply(readArgs)->Unit(benchmark::kMillisecond)->Iterations(1);

const std::string ENCODE_TEXT = "Lot 2024-11 / serial 000123456789 / https://example.com/item?id=42";

void BM_EncodeOurs(benchmark::State& state) {
  DataMatrix::DataMatrixWriter writer;
  for (auto _ : state) benchmark::DoNotOptimize(writer.encode(ENCODE_TEXT, BarcodeFormat::DATA_MATRIX, 0, 0));
}
BENCHMARK(BM_EncodeOurs)->Unit(benchmark::kMicrosecond);

void BM_EncodeDmtx(benchmark::State& state) {
  std::string text = ENCODE_TEXT;
  for (auto _ : state) {
    DmtxEncode* enc = dmtxEncodeCreate();
    dmtxEncodeDataMatrix(enc, static_cast<int>(text.size()), reinterpret_cast<unsigned char*>(text.data()));
    dmtxEncodeDestroy(&enc);
  }
}
BENCHMARK(BM_EncodeDmtx)->Unit(benchmark::kMicrosecond);

void BM_EncodeZint(benchmark::State& state) {
  for (auto _ : state) {
    zint_symbol* symbol = ZBarcode_Create();
    symbol->symbology = BARCODE_DATAMATRIX;
    ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(ENCODE_TEXT.data()),
                    static_cast<int>(ENCODE_TEXT.size()));
    ZBarcode_Delete(symbol);
  }
}
BENCHMARK(BM_EncodeZint)->Unit(benchmark::kMicrosecond);

// Read rate and mean time per image of both readers on every image set, in one run, and the
// time of reading with every format and try-harder. On the pages without a symbol, "read" counts
// results, which must be none.
void printSummary() {
  std::printf("%-26s %18s %18s %10s %16s\n", "image set", "kodrin read/ms", "libdmtx read/ms", "time ratio",
              "all formats -t ms");
  auto summarise = [](int width, Variant v) {
    const auto& set = images(width, v);
    const bool empty = v == Variant::NoneText || v == Variant::NoneTexture;
    Ours ours;
    Dmtx dmtx;
    OursEveryFormat every;
    // Best of two rounds for our readers (the machine is shared); libdmtx is far slower, once.
    const auto [oursSeconds, oursRead] = measureReads(ours, set, 2);
    const auto [dmtxSeconds, dmtxRead] = measureReads(dmtx, set, 1);
    const auto [everySeconds, everyRead] = measureReads(every, set, 2);
    const double n = static_cast<double>(set.size());
    const double oursMs = 1000.0 * oursSeconds / n;
    const double dmtxMs = 1000.0 * dmtxSeconds / n;
    char label[64];
    std::snprintf(label, sizeof label, "%dx%d %s", width, heightOf(width), name(v));
    // An empty page read is a wrong result: show it as a count of results instead.
    std::printf("%-26s %8d/%zu %7.2f %8d/%zu %7.2f %10.3f %16.2f%s\n", label, oursRead, set.size(), oursMs,
                dmtxRead, set.size(), dmtxMs, oursMs / dmtxMs, 1000.0 * everySeconds / n,
                empty && everyRead > 0 ? "  (results on an empty page!)" : "");
  };
  for (int width : {640, 1920})
    for (Variant v : VARIANTS) summarise(width, v);
  for (Variant v : LARGE_VARIANTS) summarise(4000, v);
}

}  // namespace

int main(int argc, char** argv) {
  return runWithSummary(argc, argv, printSummary);
}
