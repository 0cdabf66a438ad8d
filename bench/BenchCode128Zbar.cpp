// The Code 128 picture of BenchCode128Read read by zbar (only Code 128 enabled) and by us (only
// Code 128 asked for), in the same run, so the two times compare directly. zbar does not read the
// picture under its +-12 noise (it needs +-3 or less here), so both time the picture with noise +-3
// and half the shading, which both read; BM_*_AsIs records who reads the original.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchZbar.h"
#include "kodrin/reader/BarcodeReader.h"
#include "support/Code128Scene.h"

namespace {

using namespace Kodrin;
constexpr int W = Testing::CODE128_SCENE_WIDTH, H = Testing::CODE128_SCENE_HEIGHT;

std::vector<std::uint8_t> picture(bool forZbar) {
  return forZbar ? Testing::code128Scene(true, false, 2, 3, 50) : Testing::code128Scene(true);
}

bool oursRead(BarcodeReader& reader, const std::vector<std::uint8_t>& grey) {
  auto result = reader.Decode(grey, W, H, BitmapFormat::Gray8);
  return result && *result->Text() == Testing::CODE128_SCENE_TEXT;
}

bool zbarRead(zbar::ImageScanner& scanner, const std::vector<std::uint8_t>& grey) {
  bool first = true, read = false;
  Bench::zbarScan(scanner, W, H, grey.data(), grey.size(), [&](const std::string& text) {
    if (first) read = text == Testing::CODE128_SCENE_TEXT;
    first = false;
  });
  return read;
}

void onlyCode128(zbar::ImageScanner& scanner) {
  Bench::zbarEnableOnly(scanner, zbar::ZBAR_CODE128);
}

void BM_Ours_Code128(benchmark::State& state) {
  const auto grey = picture(true);
  BarcodeReader reader;
  reader.setPossibleFormats(std::vector<BarcodeFormat>{BarcodeFormat::CODE_128});
  for (auto _ : state)
    if (!oursRead(reader, grey)) return state.SkipWithError("not read");
}
BENCHMARK(BM_Ours_Code128)->Unit(benchmark::kMicrosecond);

void BM_Zbar_Code128(benchmark::State& state) {
  const auto grey = picture(true);
  zbar::ImageScanner scanner;
  onlyCode128(scanner);
  for (auto _ : state)
    if (!zbarRead(scanner, grey)) return state.SkipWithError("not read");
}
BENCHMARK(BM_Zbar_Code128)->Unit(benchmark::kMicrosecond);

// One read of the original picture each: the counter "read" is 1 when the reader found the text.
void BM_Ours_AsIs(benchmark::State& state) {
  const auto grey = picture(false);
  BarcodeReader reader;
  reader.setPossibleFormats(std::vector<BarcodeFormat>{BarcodeFormat::CODE_128});
  bool read = false;
  for (auto _ : state) read = oursRead(reader, grey);
  state.counters["read"] = read;
}
BENCHMARK(BM_Ours_AsIs)->Unit(benchmark::kMicrosecond)->Iterations(1);

void BM_Zbar_AsIs(benchmark::State& state) {
  const auto grey = picture(false);
  zbar::ImageScanner scanner;
  onlyCode128(scanner);
  bool read = false;
  for (auto _ : state) read = zbarRead(scanner, grey);
  state.counters["read"] = read;
}
BENCHMARK(BM_Zbar_AsIs)->Unit(benchmark::kMicrosecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
