// Time per PDF417 read (HybridBinarizer + PDF417Reader) on 640 x 480 and 1920 x 1080 grey
// pictures: a symbol of our writer on a plain background and on a bar-like texture, and the
// same pictures without a symbol (the whole search, 180-degree and quarter-turn passes and the
// search of turned regions included, finding nothing), and the symbol turned by 30 degrees.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "kodrin/image/BinaryBitmap.h"
#include "kodrin/image/HybridBinarizer.h"
#include "kodrin/image/RGBLuminanceSource.h"
#include "kodrin/pdf417/PDF417Reader.h"
#include "kodrin/pdf417/PDF417Writer.h"
#include "support/SyntheticImage.h"

namespace {

using namespace Kodrin;

struct Picture {
  int width;
  int height;
  std::vector<std::uint8_t> pixels;
};

// A picture with (or without) a level-4 symbol of about 300 characters in its middle; its
// modules are 2 pixels wide (3 on the large picture) with a quiet zone of plain background.
Picture picture(int width, int height, bool textured, bool withSymbol, int degrees) {
  Picture p{width, height, {}};
  if (textured)
    p.pixels = Testing::barcodeLikeImage(width, height, 7, 10, 3, 140);
  else
    p.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 230);
  if (!withSymbol) return p;
  EncodeHints hints;
  hints.set(EncodeHintType::ERROR_CORRECTION, 4);
  hints.set(EncodeHintType::MARGIN, 0);
  const std::string text =
      "PDF417 benchmark: a shipping label with an address, 12 Example Street, 12345 Sampletown; order "
      "0123456789012345678901234567890, weight 1.25 kg, and some free text to fill the symbol up to a "
      "few hundred characters as labels, tickets and identity cards carry. THE END 0987654321.";
  const BitMatrix symbol = PDF417::PDF417Writer().encode(text, BarcodeFormat::PDF_417, 0, 0, &hints);
  const int scale = width >= 1920 ? 2 : 1;  // the writer's modules are 2 x 8 pixels
  const int w = symbol.Width() * scale, h = symbol.Height() * scale / 2;
  // Each picture pixel near the middle takes the symbol's pixel (quiet zone included) that the
  // turn brings there.
  const double c = std::cos(degrees * std::numbers::pi / 180), s = std::sin(degrees * std::numbers::pi / 180);
  const int reach = static_cast<int>(std::hypot(w + 80, h + 40) / 2) + 1;
  for (int y = height / 2 - reach; y < height / 2 + reach; y++)
    for (int x = width / 2 - reach; x < width / 2 + reach; x++) {
      if (x < 0 || y < 0 || x >= width || y >= height) continue;
      // Four samples per pixel, as a lens blurs edges over a pixel.
      int sum = 0, samples = 0;
      for (double oy : {0.25, 0.75})
        for (double ox : {0.25, 0.75}) {
          const double dx = x + ox - width / 2.0, dy = y + oy - height / 2.0;
          const auto sx = static_cast<int>(std::floor(dx * c + dy * s + w / 2.0));
          const auto sy = static_cast<int>(std::floor(-dx * s + dy * c + h / 2.0));
          if (sx < -40 || sy < -20 || sx >= w + 40 || sy >= h + 20) continue;
          const bool inside = sx >= 0 && sy >= 0 && sx < w && sy < h;
          sum += inside && symbol.get(sx / scale, std::min(symbol.Height() - 1, sy * 2 / scale)) ? 30 : 230;
          samples++;
        }
      if (samples == 4)
        p.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                 static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(sum / 4);
    }
  return p;
}

void readLoop(benchmark::State& state, const Picture& p, bool expectFound) {
  for (auto _ : state) {
    auto source = std::make_shared<RGBLuminanceSource>(p.pixels, p.width, p.height, BitmapFormat::Gray8);
    BinaryBitmap bitmap(std::make_shared<HybridBinarizer>(source));
    PDF417::PDF417Reader reader;
    auto result = reader.decode(bitmap);
    if (static_cast<bool>(result) != expectFound) {
      state.SkipWithError("unexpected read outcome");
      return;
    }
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Pdf417(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = width == 640 ? 480 : 1080;
  const bool textured = state.range(1) != 0;
  const bool withSymbol = state.range(2) != 0;
  const Picture p = picture(width, height, textured, withSymbol, static_cast<int>(state.range(3)));
  readLoop(state, p, withSymbol);
}
// Arguments: picture width (640 x 480 or 1920 x 1080), textured, with a symbol, the symbol's turn
// in degrees.
BENCHMARK(BM_Pdf417)
    ->Apply([](benchmark::internal::Benchmark* b) {
      for (int symbol : {1, 0})
        for (int textured : {0, 1})
          for (int width : {640, 1920}) b->Args({width, textured, symbol, 0});
      for (int textured : {0, 1})
        for (int width : {640, 1920}) b->Args({width, textured, 1, 30});
    })
    ->ArgNames({"width", "textured", "symbol", "turn"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
