// Reed-Solomon decoding and encoding per block, for the block shapes of the symbologies:
// clean blocks (syndromes only), blocks at full correction capacity, and check-word generation.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "kodrin/common/reedsolomon/GenericGF.h"
#include "kodrin/common/reedsolomon/ReedSolomonDecoder.h"
#include "kodrin/common/reedsolomon/ReedSolomonEncoder.h"

using namespace Kodrin::Common::ReedSolomon;

namespace {

const GenericGF& field(int id) {
  switch (id) {
    case 0:
      return GenericGF::QR_CODE_FIELD_256();
    case 1:
      return GenericGF::DATA_MATRIX_FIELD_256();
    case 2:
      return GenericGF::AZTEC_PARAM();
    case 3:
      return GenericGF::AZTEC_DATA_6();
    case 4:
      return GenericGF::AZTEC_DATA_10();
    default:
      return GenericGF::AZTEC_DATA_12();
  }
}

std::vector<int> codeword(const GenericGF& f, int total, int ec, std::mt19937& rng) {
  std::uniform_int_distribution<int> element(0, f.Size() - 1);
  std::vector<int> word(static_cast<std::size_t>(total));
  for (int i = 0; i < total - ec; i++) word[static_cast<std::size_t>(i)] = element(rng);
  ReedSolomonEncoder(f).encode(word, ec);
  return word;
}

// Args: field id, total words, check words, errors.
void BM_Decode(benchmark::State& state) {
  const GenericGF& f = field(static_cast<int>(state.range(0)));
  const int total = static_cast<int>(state.range(1));
  const int ec = static_cast<int>(state.range(2));
  const int errors = static_cast<int>(state.range(3));
  std::mt19937 rng(42);
  std::vector<int> received = codeword(f, total, ec, rng);
  std::vector<int> positions(received.size());
  std::iota(positions.begin(), positions.end(), 0);
  std::shuffle(positions.begin(), positions.end(), rng);
  for (int i = 0; i < errors; i++)
    received[static_cast<std::size_t>(positions[static_cast<std::size_t>(i)])] ^= 1 + i % (f.Size() - 1);
  ReedSolomonDecoder decoder(f);
  std::vector<int> work(received.size());
  for (auto _ : state) {
    std::copy(received.begin(), received.end(), work.begin());
    bool ok = decoder.decode(work, ec);
    benchmark::DoNotOptimize(ok);
    if (!ok) state.SkipWithError("decode failed");
  }
  state.SetItemsProcessed(state.iterations());  // blocks
  state.counters["codewords/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * total, benchmark::Counter::kIsRate);
}

// Args: field id, total words, check words. Words drawn at random, so the block is almost never
// correctable: every step of the decoder runs to its end (syndromes, Euclid to half the check
// words, a root search over every position) before it refuses. The cost grows with total x check
// words plus the square of the check words, which the largest blocks of a 4096-element field
// make the slowest input the decoder can be given.
void BM_DecodeNoise(benchmark::State& state) {
  const GenericGF& f = field(static_cast<int>(state.range(0)));
  const int total = static_cast<int>(state.range(1));
  const int ec = static_cast<int>(state.range(2));
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> element(0, f.Size() - 1);
  std::vector<int> received(static_cast<std::size_t>(total));
  for (int& v : received) v = element(rng);
  ReedSolomonDecoder decoder(f);
  std::vector<int> work(received.size());
  for (auto _ : state) {
    std::copy(received.begin(), received.end(), work.begin());
    bool ok = decoder.decode(work, ec);
    benchmark::DoNotOptimize(ok);
  }
  state.SetItemsProcessed(state.iterations());  // blocks
}

// Args: field id, total words, check words. One encoder, as a writer encodes many blocks.
void BM_Encode(benchmark::State& state) {
  const GenericGF& f = field(static_cast<int>(state.range(0)));
  const int total = static_cast<int>(state.range(1));
  const int ec = static_cast<int>(state.range(2));
  std::mt19937 rng(42);
  const std::vector<int> data = codeword(f, total, ec, rng);
  ReedSolomonEncoder encoder(f);
  std::vector<int> work(data.size());
  for (auto _ : state) {
    std::copy(data.begin(), data.end() - ec, work.begin());
    encoder.encode(work, ec);
    benchmark::DoNotOptimize(work.data());
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["codewords/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * total, benchmark::Counter::kIsRate);
}

}  // namespace

// QR version 40-L and 40-H blocks (148/30, 75/30 words).
BENCHMARK(BM_Decode)->Name("Decode/QR256/148-30/clean")->Args({0, 148, 30, 0});
BENCHMARK(BM_Decode)->Name("Decode/QR256/148-30/15err")->Args({0, 148, 30, 15});
BENCHMARK(BM_Decode)->Name("Decode/QR256/75-30/15err")->Args({0, 75, 30, 15});
BENCHMARK(BM_Decode)->Name("Decode/QR256/26-10/5err")->Args({0, 26, 10, 5});
// Data Matrix 144x144 block (218/62 words) and a 10x10 symbol (8/5).
BENCHMARK(BM_Decode)->Name("Decode/DM256/218-62/clean")->Args({1, 218, 62, 0});
BENCHMARK(BM_Decode)->Name("Decode/DM256/218-62/31err")->Args({1, 218, 62, 31});
BENCHMARK(BM_Decode)->Name("Decode/DM256/8-5/2err")->Args({1, 8, 5, 2});
// Aztec: mode message, a compact symbol, a mid-size and the largest full-range symbol.
BENCHMARK(BM_Decode)->Name("Decode/AztecParam/7-5/2err")->Args({2, 7, 5, 2});
BENCHMARK(BM_Decode)->Name("Decode/Aztec6/40-20/10err")->Args({3, 40, 20, 10});
BENCHMARK(BM_Decode)->Name("Decode/Aztec10/500-150/clean")->Args({4, 500, 150, 0});
BENCHMARK(BM_Decode)->Name("Decode/Aztec10/500-150/75err")->Args({4, 500, 150, 75});
BENCHMARK(BM_Decode)->Name("Decode/Aztec12/1437-300/clean")->Args({5, 1437, 300, 0});
BENCHMARK(BM_Decode)->Name("Decode/Aztec12/1437-300/150err")->Args({5, 1437, 300, 150});

// Noise: a QR block of the field's full length, the largest Aztec symbol with almost every word
// a check word, and the longest block a 4096-element field holds (no symbology uses one).
BENCHMARK(BM_DecodeNoise)->Name("DecodeNoise/QR256/255-254")->Args({0, 255, 254});
BENCHMARK(BM_DecodeNoise)->Name("DecodeNoise/Aztec12/1664-1660")->Args({5, 1664, 1660});
BENCHMARK(BM_DecodeNoise)->Name("DecodeNoise/Aztec12/4095-4094")->Args({5, 4095, 4094});

BENCHMARK(BM_Encode)->Name("Encode/QR256/148-30")->Args({0, 148, 30});
BENCHMARK(BM_Encode)->Name("Encode/DM256/218-62")->Args({1, 218, 62});
BENCHMARK(BM_Encode)->Name("Encode/Aztec12/1437-300")->Args({5, 1437, 300});

BENCHMARK_MAIN();
