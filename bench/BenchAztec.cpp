// Aztec reading and writing. Reading: a symbol written by our writer (full range, 6 layers,
// 3 pixels per module) in 640 x 480 and 1920 x 1080 pictures, on a plain background and on a
// texture of bars under a lighting gradient, at the centre (where the bull's-eye search starts)
// and off it (found by the ring search); also the same pictures without a symbol. Writing: a
// short and a long text.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "kodrin/aztec/AztecWriter.h"
#include "kodrin/reader/BarcodeReader.h"
#include "support/SyntheticImage.h"

namespace {

using namespace Kodrin;

const std::string TEXT = "Aztec benchmark: the quick brown fox jumps over the lazy dog 0123456789";

// A width x height grey picture; `textured` puts bars under a gradient behind the symbol (which
// keeps a white quiet zone of 3 modules); the symbol's top-left corner at (x, y), none if x < 0.
std::vector<std::uint8_t> scene(int width, int height, bool textured, int x, int y) {
  std::vector<std::uint8_t> pixels =
      textured ? Testing::barcodeLikeImage(width, height, 11, 8, 3, 120)
               : std::vector<std::uint8_t>(static_cast<std::size_t>(width * height), 235);
  if (x < 0) return pixels;
  EncodeHints hints;
  hints.set(EncodeHintType::AZTEC_LAYERS, 6);
  const BitMatrix symbol = Aztec::AztecWriter().encode(TEXT, BarcodeFormat::AZTEC, 0, 0, &hints);
  constexpr int scale = 3;
  constexpr int quiet = 3;
  for (int sy = -quiet * scale; sy < (symbol.Height() + quiet) * scale; sy++)
    for (int sx = -quiet * scale; sx < (symbol.Width() + quiet) * scale; sx++) {
      const int mx = sx / scale;
      const int my = sy / scale;
      const bool dark =
          sx >= 0 && sy >= 0 && mx < symbol.Width() && my < symbol.Height() && symbol.get(mx, my);
      pixels[static_cast<std::size_t>((y + sy) * width + x + sx)] = dark ? 30 : 230;
    }
  return pixels;
}

void read(benchmark::State& state, int width, int height, bool textured, bool centred, bool withSymbol) {
  const int symbolPixels = 37 * 3;
  const int x = !withSymbol ? -1 : centred ? (width - symbolPixels) / 2 : width / 8;
  const int y = !withSymbol ? -1 : centred ? (height - symbolPixels) / 2 : height / 6;
  const auto pixels = scene(width, height, textured, x, y);
  BarcodeReader reader;
  reader.setPossibleFormats(std::vector<BarcodeFormat>{BarcodeFormat::AZTEC});
  for (auto _ : state) {
    auto result = reader.Decode(pixels, width, height, BitmapFormat::Gray8);
    if (static_cast<bool>(result) != withSymbol || (result && result->Text() != TEXT)) {
      state.SkipWithError("unexpected read outcome");
      return;
    }
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_AztecRead_640x480_Plain_Centred(benchmark::State& s) {
  read(s, 640, 480, false, true, true);
}
void BM_AztecRead_640x480_Plain_OffCentre(benchmark::State& s) {
  read(s, 640, 480, false, false, true);
}
void BM_AztecRead_640x480_Textured_Centred(benchmark::State& s) {
  read(s, 640, 480, true, true, true);
}
void BM_AztecRead_640x480_Textured_OffCentre(benchmark::State& s) {
  read(s, 640, 480, true, false, true);
}
void BM_AztecRead_640x480_Textured_None(benchmark::State& s) {
  read(s, 640, 480, true, false, false);
}
void BM_AztecRead_1920x1080_Plain_Centred(benchmark::State& s) {
  read(s, 1920, 1080, false, true, true);
}
void BM_AztecRead_1920x1080_Textured_OffCentre(benchmark::State& s) {
  read(s, 1920, 1080, true, false, true);
}
void BM_AztecRead_1920x1080_Textured_None(benchmark::State& s) {
  read(s, 1920, 1080, true, false, false);
}
BENCHMARK(BM_AztecRead_640x480_Plain_Centred)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AztecRead_640x480_Plain_OffCentre)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AztecRead_640x480_Textured_Centred)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AztecRead_640x480_Textured_OffCentre)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AztecRead_640x480_Textured_None)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AztecRead_1920x1080_Plain_Centred)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AztecRead_1920x1080_Textured_OffCentre)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AztecRead_1920x1080_Textured_None)->Unit(benchmark::kMicrosecond);

void encode(benchmark::State& state, const std::string& text) {
  Aztec::AztecWriter writer;
  for (auto _ : state) {
    auto matrix = writer.encode(text, BarcodeFormat::AZTEC, 0, 0);
    benchmark::DoNotOptimize(matrix);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}

void BM_AztecEncode_Short(benchmark::State& s) {
  encode(s, "Hello, World! 123");
}
void BM_AztecEncode_Long(benchmark::State& s) {
  std::string text;
  while (text.size() < 1500) text += TEXT + " \r\n";
  encode(s, text);
}
BENCHMARK(BM_AztecEncode_Short)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AztecEncode_Long)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
