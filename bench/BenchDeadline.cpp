// The cost of the decode deadline: the same reads without a deadline and with one that never
// passes, so every check (between passes, readers and rows) runs and none stops the read. The
// pictures are the worst case for the checks: a 640 x 480 scene scanned with try-harder, with
// and without a Code 128 symbol (every row tried when there is none). On a quiet machine the
// Empty pair is the one to compare: about 2000 checks per read, against tens of milliseconds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "kodrin/reader/BarcodeReader.h"
#include "support/Code128Scene.h"

namespace {

using namespace Kodrin;

constexpr int W = Testing::CODE128_SCENE_WIDTH, H = Testing::CODE128_SCENE_HEIGHT;

void readScene(benchmark::State& state, bool withSymbol, bool withDeadline) {
  const auto grey = Testing::code128Scene(withSymbol, false);
  BarcodeReader reader;
  reader.setTryHarder(true);
  reader.setTryInverted(true);
  if (withDeadline) reader.Options()->setDeadline(std::chrono::steady_clock::now() + std::chrono::hours(24));
  for (auto _ : state) {
    auto result = reader.Decode(grey, W, H, BitmapFormat::Gray8);
    if (static_cast<bool>(result) != withSymbol) {
      state.SkipWithError("unexpected read outcome");
      return;
    }
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations());
}

// One check on its own: what each row and pass pays.
void BM_DeadlineCheck(benchmark::State& state) {
  DecodingOptions options;
  options.setTryHarder(true);
  options.setDeadline(std::chrono::steady_clock::now() + std::chrono::hours(24));
  for (auto _ : state) benchmark::DoNotOptimize(options.deadlineReached());
}

void BM_Symbol_NoDeadline(benchmark::State& state) {
  readScene(state, true, false);
}
void BM_Symbol_Deadline(benchmark::State& state) {
  readScene(state, true, true);
}
void BM_Empty_NoDeadline(benchmark::State& state) {
  readScene(state, false, false);
}
void BM_Empty_Deadline(benchmark::State& state) {
  readScene(state, false, true);
}

}  // namespace

BENCHMARK(BM_DeadlineCheck);
BENCHMARK(BM_Symbol_NoDeadline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Symbol_Deadline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Empty_NoDeadline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Empty_Deadline)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
