// Timing a reader over a set of pages, shared by the benchmarks that compare us with a peer: the
// best of a few rounds for the printed summary, and one Google Benchmark pass with the read rate;
// our reader as those benchmarks configure it, the image sets they keep, and their main().
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "BenchImages.h"
#include "kodrin/reader/BarcodeReader.h"

namespace Kodrin::Bench {

// Our reader through the facade, looking for `Formats` only (every format when none is named), with
// or without TRY_HARDER. A page counts as read when the text found is the page's.
template <bool TryHarder, BarcodeFormat... Formats>
struct OurReader {
  BarcodeReader reader;
  OurReader() {
    if constexpr (sizeof...(Formats) > 0) reader.setPossibleFormats(std::vector<BarcodeFormat>{Formats...});
    reader.setTryHarder(TryHarder);
  }
  bool read(const Grey& g) {
    auto result = reader.Decode(g.pixels, g.width, g.height, BitmapFormat::Gray8);
    return result && result->Text() == g.text;
  }
};

// Seconds for the whole set (the best of `rounds`) and how many pages `reader.read` read.
template <class R, class Image>
std::pair<double, int> measureReads(R& reader, const std::vector<Image>& set, int rounds) {
  using Clock = std::chrono::steady_clock;
  double best = 1e300;
  int read = 0;
  for (int r = 0; r < rounds; ++r) {
    read = 0;
    const auto start = Clock::now();
    for (const auto& g : set) read += reader.read(g) ? 1 : 0;
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return {best, read};
}

// One benchmark of a fresh R over `set`: pages per second and the read rate, labelled.
template <class R, class Image>
void readEachPage(benchmark::State& state, const std::vector<Image>& set, const std::string& label) {
  R reader;
  int read = 0;
  for (auto _ : state)
    for (const auto& g : set) read += reader.read(g) ? 1 : 0;
  state.counters["read_rate"] =
      static_cast<double>(read) / static_cast<double>(state.iterations() * set.size());
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * set.size()));
  state.SetLabel(label);
}

// Image sets of one benchmark: the page size and the variant drawn on it. `name(variant)` (found
// next to the variant's type) names the variant in the labels.
template <class Variant>
struct SetShape {
  int width;
  int height;
  Variant variant;
};

template <class Variant>
class ImageSets {
 public:
  using Make = std::vector<Grey> (*)(int width, int height, Variant variant);
  ImageSets(std::vector<SetShape<Variant>> shapes, Make make)
      : shapes_(std::move(shapes)), make_(make), cache_(shapes_.size()) {}

  std::size_t size() const { return shapes_.size(); }
  int last() const { return static_cast<int>(shapes_.size()) - 1; }

  // "1920x1080 clean"
  std::string label(std::size_t index) const {
    const auto& shape = shapes_[index];
    return std::to_string(shape.width) + "x" + std::to_string(shape.height) + " " + name(shape.variant);
  }

  // The set's images, made on first use and kept for every later benchmark.
  const std::vector<Grey>& images(std::size_t index) {
    auto& set = cache_[index];
    if (set.empty()) set = make_(shapes_[index].width, shapes_[index].height, shapes_[index].variant);
    return set;
  }

  // One pass over set state.range(0) per iteration, with its read rate as a counter.
  template <class R>
  void readSet(benchmark::State& state) {
    const auto index = static_cast<std::size_t>(state.range(0));
    readEachPage<R>(state, images(index), label(index));
  }

 private:
  std::vector<SetShape<Variant>> shapes_;
  Make make_;
  std::vector<std::vector<Grey>> cache_;
};

// main() of a benchmark that prints a summary table before the timed benchmarks.
inline int runWithSummary(int argc, char** argv, void (*summary)()) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  summary();
  std::fflush(stdout);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace Kodrin::Bench
