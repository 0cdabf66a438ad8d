// QR Code encoding speed, ours against libqrencode in the same run: byte-mode texts that fill
// versions 1, 10 and 40 at level M (14, 213 and 2331 bytes), and a numeric text for version 40.
// Both sides do the whole job from text to module matrix: mode and version choice, error
// correction, the eight mask trials and placement. The writer row adds scaling to a BitMatrix.
#include <benchmark/benchmark.h>
#include <qrencode.h>

#include <string>

#include "kodrin/qrcode/QRCodeWriter.h"
#include "kodrin/qrcode/encoder/Encoder.h"

using namespace Kodrin::QrCode::Internal;

namespace {

// Bytes that fill the version at level M in byte mode, lower-case so that it stays byte mode.
std::string textForVersion(int version) {
  const int bytes = version == 1 ? 14 : version == 10 ? 213 : 2331;
  std::string text;
  for (int i = 0; i < bytes; i++) text += static_cast<char>('a' + (i * 7) % 26);
  return text;
}

void BM_Kodrin(benchmark::State& state) {
  const int version = static_cast<int>(state.range(0));
  const std::string text = textForVersion(version);
  if (Encoder::encode(text, *ErrorCorrectionLevel::M).Version()->VersionNumber() != version)
    state.SkipWithError("text does not fill the version");
  for (auto _ : state) {
    QRCode code = Encoder::encode(text, *ErrorCorrectionLevel::M);
    benchmark::DoNotOptimize(code);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["symbols/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Qrencode(benchmark::State& state) {
  const int version = static_cast<int>(state.range(0));
  const std::string text = textForVersion(version);
  QRcode* probe = QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M);
  if (!probe || probe->version != version) state.SkipWithError("text does not fill the version");
  QRcode_free(probe);
  for (auto _ : state) {
    QRcode* code = QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M);
    benchmark::DoNotOptimize(code);
    QRcode_free(code);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["symbols/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// 5596 digits fill version 40 at M in numeric mode.
void BM_KodrinNumeric40(benchmark::State& state) {
  const std::string text(5596, '7');
  for (auto _ : state) {
    QRCode code = Encoder::encode(text, *ErrorCorrectionLevel::M);
    benchmark::DoNotOptimize(code);
  }
  state.counters["symbols/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_QrencodeNumeric40(benchmark::State& state) {
  const std::string text(5596, '7');
  for (auto _ : state) {
    QRcode* code = QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    benchmark::DoNotOptimize(code);
    QRcode_free(code);
  }
  state.counters["symbols/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The writer: encoding plus scaling into a 400 x 400 BitMatrix.
void BM_KodrinWriter(benchmark::State& state) {
  const std::string text = textForVersion(static_cast<int>(state.range(0)));
  Kodrin::QrCode::QRCodeWriter writer;
  Kodrin::EncodeHints hints;
  hints.set(Kodrin::EncodeHintType::ERROR_CORRECTION, ErrorCorrectionLevel::M);
  for (auto _ : state) {
    Kodrin::BitMatrix m = writer.encode(text, Kodrin::BarcodeFormat::QR_CODE, 400, 400, &hints);
    benchmark::DoNotOptimize(m);
  }
  state.counters["symbols/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_Kodrin)->Arg(1)->Arg(10)->Arg(40);
BENCHMARK(BM_Qrencode)->Arg(1)->Arg(10)->Arg(40);
BENCHMARK(BM_KodrinNumeric40);
BENCHMARK(BM_QrencodeNumeric40);
BENCHMARK(BM_KodrinWriter)->Arg(1)->Arg(10)->Arg(40);

BENCHMARK_MAIN();
