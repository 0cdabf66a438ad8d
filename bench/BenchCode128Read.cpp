// Time per Code 128 read through BarcodeReader on a typical 640 x 480 camera-like picture: a
// symbol at 2 pixels per module, a little off centre, under a lighting gradient with noise. Also
// the cost of a picture without a barcode (every row tried, nothing found), try-harder on a
// vertical symbol, and a colour (RGB24) buffer that the reader converts itself.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <span>
#include <vector>

#include "kodrin/oned/Code128Writer.h"
#include "kodrin/reader/BarcodeReader.h"

namespace {

using namespace Kodrin;

constexpr int W = 640, H = 480;

// The picture, grey, with the symbol drawn at 2 pixels per module; `vertical` turns the symbol.
std::vector<std::uint8_t> picture(bool withSymbol, bool vertical = false) {
  std::mt19937 random(640480);
  std::uniform_int_distribution<int> noise(-12, 12);
  std::vector<std::uint8_t> grey(static_cast<std::size_t>(W * H));
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      grey[static_cast<std::size_t>(y * W + x)] = static_cast<std::uint8_t>(std::clamp(215 - x / 8 - y / 12 + noise(random), 0, 255));
  if (!withSymbol) return grey;
  OneD::Code128Writer writer;
  const BitMatrix code = writer.encode("KODRIN-128-0042", BarcodeFormat::CODE_128, 0, 1);
  const int length = code.Width() * 2, thickness = 90, x0 = 150, y0 = 200;
  for (int along = 0; along < length; ++along) {
    if (!code.get(along / 2, 0)) continue;
    for (int across = 0; across < thickness; ++across) {
      const int x = vertical ? x0 + across : x0 + along;
      const int y = vertical ? 30 + along : y0 + across;
      auto& p = grey[static_cast<std::size_t>(y * W + x)];
      p = static_cast<std::uint8_t>(std::clamp(40 + noise(random), 0, 255));
    }
  }
  return grey;
}

void decodeLoop(benchmark::State& state, BarcodeReader& reader, std::span<const std::uint8_t> pixels,
                BitmapFormat format, bool expectFound) {
  for (auto _ : state) {
    auto result = reader.Decode(pixels, W, H, format);
    if (static_cast<bool>(result) != expectFound) {
      state.SkipWithError("unexpected read outcome");
      return;
    }
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Code128_Default(benchmark::State& state) {
  const auto grey = picture(true);
  BarcodeReader reader;
  decodeLoop(state, reader, grey, BitmapFormat::Gray8, true);
}
BENCHMARK(BM_Code128_Default)->Unit(benchmark::kMicrosecond);

void BM_Code128_OnlyCode128(benchmark::State& state) {
  const auto grey = picture(true);
  BarcodeReader reader;
  reader.setPossibleFormats(std::vector<BarcodeFormat>{BarcodeFormat::CODE_128});
  decodeLoop(state, reader, grey, BitmapFormat::Gray8, true);
}
BENCHMARK(BM_Code128_OnlyCode128)->Unit(benchmark::kMicrosecond);

void BM_Code128_Rgb24(benchmark::State& state) {
  const auto grey = picture(true);
  std::vector<std::uint8_t> rgb(grey.size() * 3);
  for (std::size_t i = 0; i < grey.size(); ++i) rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = grey[i];
  BarcodeReader reader;
  decodeLoop(state, reader, rgb, BitmapFormat::RGB24, true);
}
BENCHMARK(BM_Code128_Rgb24)->Unit(benchmark::kMicrosecond);

void BM_Code128_VerticalTryHarder(benchmark::State& state) {
  const auto grey = picture(true, true);
  BarcodeReader reader;
  reader.setTryHarder(true);
  reader.setPossibleFormats(std::vector<BarcodeFormat>{BarcodeFormat::CODE_128});
  decodeLoop(state, reader, grey, BitmapFormat::Gray8, true);
}
BENCHMARK(BM_Code128_VerticalTryHarder)->Unit(benchmark::kMicrosecond);

void BM_NoBarcode_OnlyCode128(benchmark::State& state) {
  const auto grey = picture(false);
  BarcodeReader reader;
  reader.setPossibleFormats(std::vector<BarcodeFormat>{BarcodeFormat::CODE_128});
  decodeLoop(state, reader, grey, BitmapFormat::Gray8, false);
}
BENCHMARK(BM_NoBarcode_OnlyCode128)->Unit(benchmark::kMicrosecond);

void BM_NoBarcode_TryHarderOnlyCode128(benchmark::State& state) {
  const auto grey = picture(false);
  BarcodeReader reader;
  reader.setTryHarder(true);
  reader.setPossibleFormats(std::vector<BarcodeFormat>{BarcodeFormat::CODE_128});
  decodeLoop(state, reader, grey, BitmapFormat::Gray8, false);
}
BENCHMARK(BM_NoBarcode_TryHarderOnlyCode128)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
