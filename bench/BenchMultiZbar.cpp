// Reading every barcode of a page, next to zbar on the same in-memory grey images: a 1920x1080
// page of 10 symbols (QR Codes and Code 128 on light paper with text-like strokes) and a grid of
// 100 QR Codes, at 1920x1080 and 4000x3000. Before the timed benchmarks a summary prints, per
// page, the symbols each reader found and the time ratio (ours / zbar).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "BenchReads.h"
#include "BenchZbar.h"
#include "kodrin/oned/Code128Writer.h"
#include "kodrin/qrcode/QRCodeWriter.h"
#include "kodrin/reader/BarcodeReader.h"

namespace {

using namespace Kodrin;
using namespace Kodrin::Bench;
using Clock = std::chrono::steady_clock;

struct Page {
  const char* name;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  std::vector<std::string> texts;
};

// Light paper with a gradient and grey text-like strokes between the symbols.
Page paper(const char* name, int width, int height, std::uint32_t seed) {
  Page p{name, width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height), {}};
  std::mt19937 random(seed);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      p.pixels[static_cast<std::size_t>(y) * width + x] =
          static_cast<std::uint8_t>(230 - 40 * (x + y) / (width + height));
  for (int line = 8; line + 10 < height; line += 60)
    for (int x = 8; x + 12 < width; x += 14)
      if (random() % 3 == 0)
        for (int dy = 0; dy < 8; ++dy)
          for (int dx = 0; dx < 9; ++dx) p.pixels[static_cast<std::size_t>(line + dy) * width + x + dx] = 120;
  return p;
}

// The matrix drawn at `scale` pixels per module with its top-left corner at (x, y), over a white
// box (the symbol's own quiet zone is in the matrix).
void draw(Page& page, const BitMatrix& matrix, int x, int y, int scale, int rowsPerModuleRow) {
  for (int my = 0; my < matrix.Height(); ++my)
    for (int r = 0; r < rowsPerModuleRow; ++r)
      for (int mx = 0; mx < matrix.Width(); ++mx)
        for (int s = 0; s < scale; ++s) {
          const int px = x + mx * scale + s;
          const int py = y + my * rowsPerModuleRow + r;
          if (px < page.width && py < page.height)
            page.pixels[static_cast<std::size_t>(py) * page.width + px] = matrix.get(mx, my) ? 20 : 245;
        }
}

BitMatrix qr(const std::string& text) {
  return QrCode::QRCodeWriter().encode(text, BarcodeFormat::QR_CODE, 0, 0);
}

// Ten symbols: six QR Codes and four Code 128 at 1080p.
Page tenCodes() {
  Page p = paper("10 codes 1080p", 1920, 1080, 1);
  for (int i = 0; i < 6; ++i) {
    p.texts.push_back("https://example.org/item/" + std::to_string(1000 + i));
    draw(p, qr(p.texts.back()), 60 + (i % 3) * 620, 60 + (i / 3) * 520, 5, 5);
  }
  for (int i = 0; i < 4; ++i) {
    p.texts.push_back("LOT-" + std::to_string(424242 + i));
    const BitMatrix bars = OneD::Code128Writer().encode(p.texts.back(), BarcodeFormat::CODE_128, 0, 0);
    draw(p, bars, 400 + (i % 2) * 700, 420 + (i / 2) * 480, 3, 90);
  }
  return p;
}

// A grid of 100 QR Codes.
Page grid(const char* name, int width, int height, int scale) {
  Page p = paper(name, width, height, 2);
  const int cellW = width / 10, cellH = height / 10;
  for (int i = 0; i < 100; ++i) {
    p.texts.push_back("GRID " + std::to_string(i));
    draw(p, qr(p.texts.back()), (i % 10) * cellW + 4, (i / 10) * cellH + 4, scale, scale);
  }
  return p;
}

const std::vector<Page>& pages() {
  static const std::vector<Page> made = {tenCodes(), grid("100 QR grid 1080p", 1920, 1080, 3),
                                         grid("100 QR grid 12 MP", 4000, 3000, 8)};
  return made;
}

std::set<std::string> ours(const Page& p, bool tryHarder) {
  BarcodeReader reader;
  reader.setTryHarder(tryHarder);
  std::set<std::string> found;
  if (auto results = reader.DecodeMultiple(p.pixels, p.width, p.height, BitmapFormat::Gray8))
    for (const auto& r : *results)
      if (r->Text()) found.insert(*r->Text());
  return found;
}

std::set<std::string> zbarAll(const Page& p) {
  zbar::ImageScanner scanner;
  std::set<std::string> found;
  zbarScan(scanner, p.width, p.height, p.pixels.data(), p.pixels.size(),
           [&](const std::string& text) { found.insert(text); });
  return found;
}

int readOf(const Page& p, const std::set<std::string>& found) {
  int n = 0;
  for (const auto& t : p.texts) n += found.count(t) ? 1 : 0;
  return n;
}

template <class F>
double millis(F f, int repeats) {
  const auto start = Clock::now();
  for (int i = 0; i < repeats; ++i) f();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / repeats;
}

void summary() {
  std::printf("%-20s %8s %8s %8s %8s %8s %7s\n", "page", "ours ms", "-t ms", "zbar ms", "ours", "zbar",
              "ratio");
  for (const auto& p : pages()) {
    std::set<std::string> a, b;
    const double t1 = millis([&] { a = ours(p, false); }, 3);
    const double t2 = millis([&] { ours(p, true); }, 1);
    const double t3 = millis([&] { b = zbarAll(p); }, 3);
    std::printf("%-20s %8.1f %8.1f %8.1f %4d/%-3zu %4d/%-3zu %7.2f\n", p.name, t1, t2, t3, readOf(p, a),
                p.texts.size(), readOf(p, b), p.texts.size(), t1 / t3);
  }
}

void BM_Ours(benchmark::State& state) {
  const Page& p = pages()[static_cast<std::size_t>(state.range(0))];
  for (auto _ : state) benchmark::DoNotOptimize(ours(p, false));
  state.SetLabel(p.name);
}

void BM_Zbar(benchmark::State& state) {
  const Page& p = pages()[static_cast<std::size_t>(state.range(0))];
  for (auto _ : state) benchmark::DoNotOptimize(zbarAll(p));
  state.SetLabel(p.name);
}

}  // namespace

BENCHMARK(BM_Ours)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Zbar)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  return runWithSummary(argc, argv, summary);
}
