// Row scanning over BitArray (run lengths through getNextSet/getNextUnset) and row copies out of
// a BitMatrix, on rows shaped like the ones the linear readers see.
#include <benchmark/benchmark.h>

#include <random>

#include "kodrin/core/BitArray.h"
#include "kodrin/core/BitMatrix.h"

using namespace Kodrin;

namespace {

constexpr int ROW_WIDTH = 1920;

// A full-HD row with a linear barcode across its middle half: bars and spaces of 1 to 4 modules,
// 3 pixels per module, plus a few specks of noise in the margins.
BitArray barcodeRow() {
  BitArray row(ROW_WIDTH);
  std::mt19937 rng(42);
  int x = ROW_WIDTH / 4;
  bool bar = true;
  while (x < 3 * ROW_WIDTH / 4) {
    const int width = 3 * (1 + static_cast<int>(rng() % 4));
    if (bar) row.setRange(x, std::min(x + width, ROW_WIDTH));
    x += width;
    bar = !bar;
  }
  for (int i = 0; i < 6; i++) row.set(static_cast<int>(rng() % (ROW_WIDTH / 4)));
  return row;
}

// Mostly white: a dozen isolated dark specks.
BitArray sparseRow() {
  BitArray row(ROW_WIDTH);
  std::mt19937 rng(7);
  for (int i = 0; i < 12; i++) row.set(static_cast<int>(rng() % ROW_WIDTH));
  return row;
}

// Walks the row run by run, as a row scanner does when it records bar widths.
int countRuns(const BitArray& row) {
  int runs = 0;
  int x = row.getNextSet(0);
  while (x < row.Size()) {
    x = row.getNextUnset(x);
    runs++;
    if (x >= row.Size()) break;
    x = row.getNextSet(x);
  }
  return runs;
}

// The same walk bit by bit, for comparison.
int countRunsPerBit(const BitArray& row) {
  int runs = 0;
  bool previous = false;
  for (int i = 0; i < row.Size(); i++) {
    const bool bit = row.get(i);
    if (bit && !previous) runs++;
    previous = bit;
  }
  return runs;
}

void BM_RunScan_BarcodeRow(benchmark::State& state) {
  const BitArray row = barcodeRow();
  for (auto _ : state) benchmark::DoNotOptimize(countRuns(row));
}
BENCHMARK(BM_RunScan_BarcodeRow);

void BM_RunScan_SparseRow(benchmark::State& state) {
  const BitArray row = sparseRow();
  for (auto _ : state) benchmark::DoNotOptimize(countRuns(row));
}
BENCHMARK(BM_RunScan_SparseRow);

void BM_RunScan_BarcodeRow_PerBit(benchmark::State& state) {
  const BitArray row = barcodeRow();
  for (auto _ : state) benchmark::DoNotOptimize(countRunsPerBit(row));
}
BENCHMARK(BM_RunScan_BarcodeRow_PerBit);

// One getNextSet over an empty row: the cost of skipping 60 zero words.
void BM_NextSet_EmptyRow(benchmark::State& state) {
  const BitArray row(ROW_WIDTH);
  for (auto _ : state) benchmark::DoNotOptimize(row.getNextSet(0));
}
BENCHMARK(BM_NextSet_EmptyRow);

// Copying rows out of a 1920x1080 matrix into one reused BitArray.
void BM_BitMatrixGetRow(benchmark::State& state) {
  BitMatrix m(ROW_WIDTH, 1080);
  const BitArray row = barcodeRow();
  for (int y = 0; y < 1080; y++) m.setRow(y, row);
  BitArray scratch(ROW_WIDTH);
  int y = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(&m.getRow(y, scratch));
    y = y == 1079 ? 0 : y + 1;
  }
}
BENCHMARK(BM_BitMatrixGetRow);

// Bit-by-bit reads of one matrix row, the access pattern of detectors and samplers.
void BM_BitMatrixGetPerPixelRow(benchmark::State& state) {
  BitMatrix m(ROW_WIDTH, 8);
  m.setRow(3, barcodeRow());
  for (auto _ : state) {
    int set = 0;
    for (int x = 0; x < ROW_WIDTH; x++) set += m.get(x, 3);
    benchmark::DoNotOptimize(set);
  }
}
BENCHMARK(BM_BitMatrixGetPerPixelRow);

}  // namespace

BENCHMARK_MAIN();
