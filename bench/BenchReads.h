// Timing a reader over a set of pages, shared by the benchmarks that compare us with a peer: the
// best of a few rounds for the printed summary, and one Google Benchmark pass with the read rate.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Kodrin::Bench {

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

}  // namespace Kodrin::Bench
