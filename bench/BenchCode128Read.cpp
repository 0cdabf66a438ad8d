// Time per Code 128 read through BarcodeReader on a typical 640 x 480 camera-like picture
// (support/Code128Scene.h; zbar reads the same picture in BenchCode128Zbar). Also
// the cost of a picture without a barcode (every row tried, nothing found), try-harder on a
// vertical symbol, and a colour (RGB24) buffer that the reader converts itself.
#include <benchmark/benchmark.h>

#include <span>
#include <vector>

#include "kodrin/reader/BarcodeReader.h"
#include "support/Code128Scene.h"

namespace {

using namespace Kodrin;

// Every buffer is decoded with these dimensions, whatever its format. The RGB24 buffer is
// therefore three bytes per pixel for the same W x H.
constexpr int W = Testing::CODE128_SCENE_WIDTH, H = Testing::CODE128_SCENE_HEIGHT;

std::vector<std::uint8_t> picture(bool withSymbol, bool vertical = false) {
  return Testing::code128Scene(withSymbol, vertical);
}

// Fails the benchmark if the found/not-found outcome differs from expectFound, so no timing is
// reported for a read that took a different path. The return is needed because SkipWithError does
// not leave the loop by itself.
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

// No formats are set, so the reader tries its default format set. The next benchmark shows the
// cost of restricting it to Code 128.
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
  // Copies each grey value into R, G and B, so the picture content matches the Gray8 case and the
  // difference is the reader's own conversion of a colour buffer.
  for (std::size_t i = 0; i < grey.size(); ++i) rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = grey[i];
  BarcodeReader reader;
  decodeLoop(state, reader, rgb, BitmapFormat::RGB24, true);
}
BENCHMARK(BM_Code128_Rgb24)->Unit(benchmark::kMicrosecond);

// The vertical variant of the scene, read with try-harder enabled and only Code 128 allowed.
void BM_Code128_VerticalTryHarder(benchmark::State& state) {
  const auto grey = picture(true, true);
  BarcodeReader reader;
  reader.setTryHarder(true);
  reader.setPossibleFormats(std::vector<BarcodeFormat>{BarcodeFormat::CODE_128});
  decodeLoop(state, reader, grey, BitmapFormat::Gray8, true);
}
BENCHMARK(BM_Code128_VerticalTryHarder)->Unit(benchmark::kMicrosecond);

// With expectFound false, any decoded result aborts the run. The time is therefore that of
// scanning the whole picture and finding nothing.
void BM_NoBarcode_OnlyCode128(benchmark::State& state) {
  const auto grey = picture(false);
  BarcodeReader reader;
  reader.setPossibleFormats(std::vector<BarcodeFormat>{BarcodeFormat::CODE_128});
  decodeLoop(state, reader, grey, BitmapFormat::Gray8, false);
}
BENCHMARK(BM_NoBarcode_OnlyCode128)->Unit(benchmark::kMicrosecond);

// The same empty picture with try-harder, showing how much extra scanning try-harder adds when
// there is nothing to find.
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
