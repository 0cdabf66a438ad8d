// What an image reads as never depends on what was read before it: a mixed set of images of
// every format, each read alone (by a reader of its own), then all in one run of the tool in
// several orders, with and without -j 8, with and without --try-harder: the runs print the same
// JSON lines byte for byte, and each file's results are those it gives alone. Also kodrin read's per-file
// JSON line for a file with nothing in it or that cannot be read, and --first.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "kodrin/reader/BarcodeReader.h"
#include "kodrin/writer/MultiFormatWriter.h"
#include "support/ImageDegradation.h"
#include "support/ImageOps.h"
#include "support/LinearSymbols.h"
#include "support/Parallel.h"
#include "support/PeerTools.h"
#include "support/QrPeerSymbols.h"

using namespace Kodrin::Testing;

namespace {

CommandResult kodrinRead(std::vector<std::string> args) {
  args.insert(args.begin(), {KODRIN_CLI_PATH, "read"});
  return runCommand(args);
}

// Output lines grouped by the "file" of their JSON object, in output order.
std::map<std::string, std::vector<std::string>> byFile(const std::string& out) {
  std::map<std::string, std::vector<std::string>> files;
  std::stringstream s(out);
  for (std::string line; std::getline(s, line);) files[nlohmann::json::parse(line)["file"]].push_back(line);
  return files;
}

// The set: every linear format and QR Codes from qrencode, at 1 to 4 pixels per
// module (so widths vary from image to image), turned by quarter turns, some blurred or noisy;
// and images with no symbol. Written once as PNG files.
struct ImageSet {
  TempDir dir;
  std::vector<std::string> files;
  std::vector<GreyImage> images;
};

const ImageSet& imageSet() {
  static const ImageSet* made = [] {
    auto* set = new ImageSet;
    // Our writers draw most linear formats (in-process, quick); zint draws the two we do not
    // write. Widths, turns and degradations vary with i.
    std::vector<std::pair<std::string, int>> symbols;  // modules, seed
    const std::vector<std::pair<Kodrin::BarcodeFormat, std::function<std::string(int)>>> ours = {
        {Kodrin::BarcodeFormat::CODE_128, [](int i) { return "Batch-" + std::to_string(i * 131); }},
        {Kodrin::BarcodeFormat::EAN_13, [](int i) { return std::to_string(400000000000LL + i * 7919); }},
        {Kodrin::BarcodeFormat::EAN_8, [](int i) { return std::to_string(4000000 + i * 37); }},
        {Kodrin::BarcodeFormat::UPC_A, [](int i) { return std::to_string(10000000000LL + i * 104729); }},
        {Kodrin::BarcodeFormat::CODE_39, [](int i) { return "C39-" + std::to_string(i * 17); }},
        {Kodrin::BarcodeFormat::ITF, [](int i) { return std::to_string(10000000 + i * 4441); }},
        {Kodrin::BarcodeFormat::CODABAR, [](int i) { return "A" + std::to_string(1000 + i * 29) + "B"; }},
        {Kodrin::BarcodeFormat::MSI, [](int i) { return std::to_string(1000 + i * 53); }},
    };
    Kodrin::MultiFormatWriter writer;
    for (const auto& [format, data] : ours)
      for (int i = 0; i < 30; ++i)
        symbols.emplace_back(symbolModules(writer.encode(data(i), format, 0, 0)), i);
    // UPC-E and Code 93 from zint: six symbols each, drawn five ways.
    for (int i = 0; i < 30; ++i) {
      if (i < 6) {
        symbols.emplace_back(
            zintModules("37", std::to_string(((1111 + i * 13) * 10 + 1 + i % 9) * 10 + 5 + i % 5)), i);
        symbols.emplace_back(zintModules("25", "C93 " + std::to_string(i * 23)), i);
      } else {
        symbols.push_back(symbols[symbols.size() - 12]);
        symbols.back().second = i;
      }
    }
    std::vector<GreyImage> images;
    for (const auto& [modules, i] : symbols) {
      GreyImage image = drawModules(modules, 1 + i % 4, 10, 15 + i % 3 * 10);
      image = turn(image, i % 4 == 3 ? 1 : i % 5 == 4 ? 2 : 0);
      if (i % 7 == 5) image = gaussianBlur(image, 0.8);
      if (i % 6 == 1) image = addNoise(image, 30, static_cast<std::uint32_t>(i));
      images.push_back(std::move(image));
    }
    std::vector<QrRequest> requests;
    for (int i = 0; i < 27; ++i) {
      QrRequest r;
      r.version = 1 + i % 5;
      r.level = "LMQH"[i % 4];
      r.text = qrText(QrContent::Alphanumeric, r.version, r.level, 0.5, static_cast<std::uint32_t>(i));
      requests.push_back(r);
    }
    auto qr = makeQrSymbols(requests);
    for (std::size_t i = 0; i < qr.size(); ++i) {
      if (!qr[i]) throw std::runtime_error("qrencode refused a request");
      images.push_back(turn(renderMatrix(*qr[i], 2 + static_cast<int>(i) % 3, 4), static_cast<int>(i) % 4));
    }
    // Nothing to read: white, texture, text-like strokes.
    for (int i = 0; i < 6; ++i) {
      GreyImage blank{200 + 40 * i, 120,
                      std::vector<std::uint8_t>(static_cast<std::size_t>(200 + 40 * i) * 120, 250)};
      images.push_back(i % 2 ? addNoise(blank, 120, static_cast<std::uint32_t>(i))
                             : pasteIntoBusy(blank, 400, 300, 100, 90, static_cast<std::uint32_t>(i)));
    }
    set->files = parallelMap(images.size(), [&](std::size_t i) {
      auto path = set->dir.file("image-" + std::to_string(1000 + i) + ".png");
      writePng(images[i], path);
      return path.string();
    });
    set->images = std::move(images);
    return set;
  }();
  return *made;
}

// What the tool prints of a result, as the library gives it: format, text, points, orientation.
nlohmann::json essentials(const Kodrin::Result& result) {
  nlohmann::json points = nlohmann::json::array();
  if (result.ResultPoints())
    for (const auto& p : *result.ResultPoints()) points.push_back({p.X(), p.Y()});
  nlohmann::json orientation = nullptr;
  if (const int* angle = result.metadata<int>(Kodrin::ResultMetadataType::ORIENTATION)) orientation = *angle;
  return {{"format", Kodrin::toString(result.BarcodeFormat())},
          {"text", result.Text() ? nlohmann::json(*result.Text()) : nlohmann::json(nullptr)},
          {"points", points},
          {"orientation", orientation}};
}

nlohmann::json essentials(const std::string& line) {
  auto j = nlohmann::json::parse(line);
  return {{"format", j["format"]},
          {"text", j["text"]},
          {"points", j.value("points", nlohmann::json::array())},
          {"orientation", j.value("orientation", nlohmann::json(nullptr))}};
}

TEST(ReadBatchOrder, ResultsDoNotDependOnWhatWasReadBefore) {
  const auto& set = imageSet();
  ASSERT_GE(set.files.size(), 300u);
  // --fast reads as the library does by default; without it the tool is thorough (try-harder
  // and the inverted image).
  for (bool tryHarder : {false, true}) {
    SCOPED_TRACE(tryHarder ? "thorough" : "--fast");
    const std::vector<std::string> options =
        tryHarder ? std::vector<std::string>{"--json"} : std::vector<std::string>{"--json", "--fast"};
    auto forward = set.files;
    auto backward = forward;
    std::reverse(backward.begin(), backward.end());
    auto shuffled = forward;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(20));
    const std::vector<std::tuple<const char*, std::vector<std::string>, const char*>> runs = {
        {"forward", forward, "1"}, {"backward", backward, "1"}, {"shuffled", shuffled, "8"}};
    // The runs of the tool are processes of their own: they run while the images are read alone.
    auto batchRuns = std::async(std::launch::async, [&] {
      return parallelMap(runs.size(), [&](std::size_t r) {
        const auto& [name, order, jobs] = runs[r];
        auto args = options;
        args.insert(args.end(), {"-j", jobs});
        args.insert(args.end(), order.begin(), order.end());
        return kodrinRead(args);
      });
    });

    // Alone: each image through a reader of its own, as the tool configures one.
    const auto aloneResults = parallelMap(set.files.size(), [&](std::size_t i) {
      Kodrin::BarcodeReader reader;
      reader.setTryHarder(tryHarder);
      reader.setTryInverted(tryHarder);
      const auto& image = set.images[i];
      return reader.DecodeMultiple(image.pixels, image.width, image.height, Kodrin::BitmapFormat::Gray8);
    });
    std::map<std::string, std::vector<nlohmann::json>> alone;
    std::size_t found = 0;
    for (std::size_t i = 0; i < set.files.size(); ++i) {
      const auto& results = aloneResults[i];
      auto& expected = alone[set.files[i]];
      if (results)
        for (const auto& result : *results) expected.push_back(essentials(*result));
      else
        expected.push_back({{"format", nullptr},
                            {"text", nullptr},
                            {"points", nlohmann::json::array()},
                            {"orientation", nullptr}});
      found += results ? 1 : 0;
    }
    std::printf("[batch] %s: %zu of %zu images read alone\n", tryHarder ? "thorough" : "--fast", found,
                set.files.size());
    // Turned linear symbols need try-harder.
    EXPECT_GE(found, set.files.size() * (tryHarder ? 85 : 65) / 100);

    const auto batches = batchRuns.get();
    std::optional<std::map<std::string, std::vector<std::string>>> reference;
    for (std::size_t r = 0; r < runs.size(); ++r) {
      const auto& [name, order, jobs] = runs[r];
      {
        const auto batch = byFile(batches[r].out);
        ASSERT_EQ(batch.size(), set.files.size());
        // The same lines, byte for byte, in every order and with -j 8 ...
        if (!reference) reference = batch;
        EXPECT_TRUE(batch == *reference) << name << " -j " << jobs;
        // ... and the same results as each image read alone.
        for (const auto& [file, lines] : batch) {
          std::vector<nlohmann::json> got;
          for (const auto& line : lines) got.push_back(essentials(line));
          EXPECT_EQ(got, alone[file]) << name << " -j " << jobs << ": " << file;
        }
      }
    }
  }
}

TEST(ReadBatchOrder, EveryFileHasAJsonLineAndFirstStopsAtOne) {
  TempDir dir;
  GreyImage white{120, 80, std::vector<std::uint8_t>(120 * 80, 255)};
  writePng(white, dir.file("blank.png"));
  // Two Code 128 symbols side by side.
  GreyImage one = drawModules(zintModules("20", "LEFT"), 2);
  GreyImage two = drawModules(zintModules("20", "RIGHT"), 2);
  GreyImage pair{one.width + two.width, std::max(one.height, two.height), {}};
  pair.pixels.assign(static_cast<std::size_t>(pair.width) * pair.height, 255);
  for (int y = 0; y < one.height; ++y)
    std::copy_n(one.pixels.begin() + static_cast<std::ptrdiff_t>(y) * one.width, one.width,
                pair.pixels.begin() + static_cast<std::ptrdiff_t>(y) * pair.width);
  for (int y = 0; y < two.height; ++y)
    std::copy_n(two.pixels.begin() + static_cast<std::ptrdiff_t>(y) * two.width, two.width,
                pair.pixels.begin() + static_cast<std::ptrdiff_t>(y) * pair.width + one.width);
  writePng(pair, dir.file("pair.png"));
  const std::string missing = dir.file("missing.png").string();

  auto r = kodrinRead({"--json", dir.file("pair.png").string(), dir.file("blank.png").string(), missing});
  EXPECT_EQ(r.exitCode, 2);
  auto files = byFile(r.out);
  ASSERT_EQ(files.size(), 3u) << r.out;
  ASSERT_EQ(files[dir.file("pair.png").string()].size(), 2u);
  EXPECT_EQ(nlohmann::json::parse(files[dir.file("pair.png").string()][0])["text"], "LEFT");
  EXPECT_EQ(nlohmann::json::parse(files[dir.file("pair.png").string()][1])["text"], "RIGHT");
  for (const auto& line : files[dir.file("pair.png").string()])
    EXPECT_EQ(nlohmann::json::parse(line)["points"].size(), 2u);
  const auto blank = nlohmann::json::parse(files[dir.file("blank.png").string()].at(0));
  EXPECT_TRUE(blank["format"].is_null());
  EXPECT_FALSE(blank.contains("error"));
  const auto unreadable = nlohmann::json::parse(files[missing].at(0));
  EXPECT_TRUE(unreadable["error"].is_string());
  EXPECT_NE(r.err.find("missing.png"), std::string::npos);

  // Text mode: one line per barcode; --first: one line per file.
  auto text = kodrinRead({dir.file("pair.png").string()});
  EXPECT_EQ(text.out, "LEFT\nRIGHT\n");
  auto first = kodrinRead({"--first", dir.file("pair.png").string()});
  EXPECT_EQ(first.out, "LEFT\n");
  EXPECT_EQ(first.exitCode, 0);
  // Nothing found: exit status 1 and no text line.
  auto none = kodrinRead({dir.file("blank.png").string()});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_EQ(none.out, "");
}

}  // namespace
