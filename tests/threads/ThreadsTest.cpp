// Separate readers and writers on separate threads are independent: eight threads, each with its
// own BarcodeWriter and BarcodeReader, write and read their own symbols at once. Run under
// ThreadSanitizer (the tsan preset), this catches any state the instances share behind the
// caller's back (caches, tables filled on first use, the default factories).
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "kodrin/core/EncodingOptions.h"
#include "kodrin/reader/BarcodeReader.h"
#include "kodrin/writer/BarcodeWriter.h"

using namespace Kodrin;

namespace {

constexpr int THREADS = 8;
constexpr int ROUNDS = 4;

struct Symbol {
  BarcodeFormat format;
  std::string text;
};

// What thread t writes in round r: the formats alternate, so the threads also run different
// readers at the same time.
Symbol symbolFor(int t, int r) {
  const std::string tag = std::to_string(t) + "-" + std::to_string(r);
  switch ((t + r) % 3) {
    case 0:
      return {BarcodeFormat::QR_CODE, "Thread " + tag};
    case 1:
      return {BarcodeFormat::CODE_128, "T" + tag};
    default:
      return {BarcodeFormat::EAN_13, "590123412345" + std::to_string((t + r) % 10)};
  }
}

}  // namespace

TEST(Threads, EachThreadWithItsOwnInstancesReadsWhatItWrote) {
  std::atomic<int> failures{0};
  std::vector<std::string> firstFailure(THREADS);
  std::vector<std::thread> pool;
  for (int t = 0; t < THREADS; ++t) {
    pool.emplace_back([t, &failures, &firstFailure] {
      BarcodeWriter writer;
      BarcodeReader reader;
      reader.setTryHarder(t % 2 == 1);
      writer.Options()->setWidth(300);
      writer.Options()->setHeight(200);
      writer.Options()->setMargin(12);  // the quiet zone the linear readers look for
      for (int r = 0; r < ROUNDS; ++r) {
        Symbol symbol = symbolFor(t, r);
        if (symbol.format == BarcodeFormat::EAN_13) {
          // The check digit the text ends with: 3 x odd positions + even positions from the right.
          int sum = 0;
          for (int i = 0; i < 12; ++i) sum += (symbol.text[i] - '0') * (i % 2 ? 3 : 1);
          symbol.text[12] = static_cast<char>('0' + (10 - sum % 10) % 10);
        }
        writer.setFormat(symbol.format);
        const auto pixels = writer.Write(symbol.text);
        auto result = reader.Decode(pixels.Pixel(), pixels.Width(), pixels.Height(), BitmapFormat::BGRA32);
        const bool ok = result && result->BarcodeFormat() == symbol.format && result->Text() == symbol.text;
        if (!ok && failures.fetch_add(1) == 0) firstFailure[t] = toString(symbol.format) + " " + symbol.text;
      }
    });
  }
  for (auto& thread : pool) thread.join();
  std::string which;
  for (const auto& f : firstFailure) which += f.empty() ? "" : f + "; ";
  EXPECT_EQ(failures.load(), 0) << which;
}
