// Binarizer speed on synthetic barcode-like images (bars under a lighting gradient, with noise):
// the hybrid matrix per megapixel next to a plain copy of the same buffer, and the global
// histogram's black rows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "kodrin/image/GlobalHistogramBinarizer.h"
#include "kodrin/image/HybridBinarizer.h"
#include "kodrin/image/RGBLuminanceSource.h"
#include "support/SyntheticImage.h"

namespace {

using Clock = std::chrono::steady_clock;

// Wraps the synthetic grey picture in a Gray8 luminance source. Each benchmark builds its own
// source from state.range(0) and state.range(1), so the copy baseline and the timed work use a
// buffer of the same size.
std::shared_ptr<Kodrin::LuminanceSource> makeSource(int width, int height) {
  const auto grey = Kodrin::Testing::barcodeLikeImage(width, height, 2024, 10, 3, 90);
  return std::make_shared<Kodrin::RGBLuminanceSource>(grey, width, height, Kodrin::BitmapFormat::Gray8);
}

// Nanoseconds of one plain pass over the buffer (a copy into a second buffer): best of several.
double copyPassNs(std::span<const std::uint8_t> pixels) {
  std::vector<std::uint8_t> target(pixels.size());
  double best = 1e300;
  for (int round = 0; round < 20; ++round) {
    const auto start = Clock::now();
    constexpr int passes = 20;
    for (int i = 0; i < passes; ++i) {
      std::memcpy(target.data(), pixels.data(), pixels.size());
      // ClobberMemory makes the compiler treat the copied bytes as observed, so repeated copies of
      // the same data are not merged or dropped.
      benchmark::ClobberMemory();
    }
    best = std::min(best, std::chrono::duration<double, std::nano>(Clock::now() - start).count() / passes);
  }
  benchmark::DoNotOptimize(target.data());
  return best;
}

// Turns a per-image time into per-megapixel figures. Example: 600000 ns on 640 x 480 is 0.3072 MP,
// giving ns_per_MP = 1953125. With a 30000 ns copy, x_copy = 20, meaning the work costs twenty
// plain copies of the buffer.
void setPixelCounters(benchmark::State& state, double nsPerIteration, double pixels, double copyNs) {
  const double megapixels = pixels / 1e6;
  state.counters["ns_per_MP"] = nsPerIteration / megapixels;
  state.counters["copy_ns_per_MP"] = copyNs / megapixels;
  state.counters["x_copy"] = nsPerIteration / copyNs;
}

// Uses the framework's own timer. SetBytesProcessed lets it report bytes per second for a memcpy
// of the whole picture.
void BM_CopyPass(benchmark::State& state) {
  const auto source = makeSource(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const auto pixels = source->Matrix();
  std::vector<std::uint8_t> target(pixels.size());
  for (auto _ : state) {
    std::memcpy(target.data(), pixels.data(), pixels.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(pixels.size()));
}

void BM_HybridBlackMatrix(benchmark::State& state) {
  const auto source = makeSource(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const double copyNs = copyPassNs(source->Matrix());
  double totalNs = 0;
  // The manual clock wraps both the binarizer's construction and BlackMatrix, so the counters
  // include construction cost, which is paid on every read.
  for (auto _ : state) {
    const auto start = Clock::now();
    Kodrin::HybridBinarizer binarizer(source);  // a fresh one: the matrix is cached per binarizer
    benchmark::DoNotOptimize(binarizer.BlackMatrix());
    totalNs += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  }
  setPixelCounters(state, totalNs / static_cast<double>(state.iterations()),
                   static_cast<double>(source->Matrix().size()), copyNs);
}

void BM_GlobalBlackMatrix(benchmark::State& state) {
  const auto source = makeSource(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const double copyNs = copyPassNs(source->Matrix());
  // Built once, outside the timed region, so only BlackMatrix calls are measured, unlike the
  // hybrid case.
  Kodrin::GlobalHistogramBinarizer binarizer(source);
  double totalNs = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    benchmark::DoNotOptimize(binarizer.BlackMatrix());
    totalNs += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  }
  setPixelCounters(state, totalNs / static_cast<double>(state.iterations()),
                   static_cast<double>(source->Matrix().size()), copyNs);
}

// Every row of the image through getBlackRow, reusing one row, as a linear reader scans.
void BM_GlobalBlackRows(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  const auto source = makeSource(width, height);
  const double copyNs = copyPassNs(source->Matrix());
  Kodrin::GlobalHistogramBinarizer binarizer(source);
  // One BitArray of the image width is reused for every row, so no allocation falls inside the
  // timing.
  Kodrin::BitArray row(width);
  double totalNs = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    for (int y = 0; y < height; ++y) benchmark::DoNotOptimize(binarizer.getBlackRow(y, row));
    totalNs += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  }
  const double perImage = totalNs / static_cast<double>(state.iterations());
  setPixelCounters(state, perImage, static_cast<double>(width) * height, copyNs);
  // The whole-image time spread over the rows. Example: on 1920 x 1080 it is divided by 1080.
  state.counters["ns_per_row"] = perImage / height;
}

// Runs each benchmark at 640 x 480 and at 1920 x 1080. The first argument becomes state.range(0)
// (the width) and the second state.range(1) (the height).
void sizes(benchmark::internal::Benchmark* b) {
  b->Args({640, 480})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_CopyPass)->Apply(sizes);
BENCHMARK(BM_HybridBlackMatrix)->Apply(sizes);
BENCHMARK(BM_GlobalBlackMatrix)->Apply(sizes);
BENCHMARK(BM_GlobalBlackRows)->Apply(sizes);

}  // namespace

BENCHMARK_MAIN();
