// What a new user gets from kodrin write without options: symbols with their standard quiet zone
// that we and zbar read off a page, whole captions laid out as retail symbols print them, sizes
// that keep the symbol's shape, and text that comes back byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "kodrin/Output.h"
#include "kodrin/writer/MultiFormatWriter.h"
#include "support/ImageOps.h"
#include "support/PeerTools.h"

using namespace Kodrin;
using namespace Kodrin::Testing;

namespace {

CommandResult kodrin(std::vector<std::string> args) {
  args.insert(args.begin(), KODRIN_CLI_PATH);
  return runCommand(args);
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream s(text);
  for (std::string line; std::getline(s, line);) out.push_back(line);
  return out;
}

// `symbol` pasted at (x, y) onto a mid-grey page of 1000 x 700 pixels.
GreyImage onGreyPage(const GreyImage& symbol, int x, int y) {
  GreyImage page{1000, 700, std::vector<std::uint8_t>(1000 * 700, 150)};
  for (int r = 0; r < symbol.height && y + r < page.height; r++)
    for (int c = 0; c < symbol.width && x + c < page.width; c++)
      page.pixels[static_cast<std::size_t>(y + r) * 1000 + static_cast<std::size_t>(x + c)] =
          symbol.pixels[static_cast<std::size_t>(r) * static_cast<std::size_t>(symbol.width) +
                        static_cast<std::size_t>(c)];
  return page;
}

// The texts of `kodrin read --json` over `files`, one list per file (in order).
std::vector<std::vector<std::string>> kodrinReadAll(const std::vector<std::string>& files,
                                                    const std::vector<std::string>& options = {}) {
  std::vector<std::string> args = {"read", "--json"};
  args.insert(args.end(), options.begin(), options.end());
  args.insert(args.end(), files.begin(), files.end());
  const CommandResult r = kodrin(args);
  EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 1) << r.err;
  std::map<std::string, std::vector<std::string>> byFile;
  for (const std::string& line : lines(r.out)) {
    const auto json = nlohmann::json::parse(line);
    auto& texts = byFile[json["file"].get<std::string>()];
    // A file without a barcode has a line of its own, with a null text.
    if (json.contains("text") && json["text"].is_string()) texts.push_back(json["text"].get<std::string>());
  }
  std::vector<std::vector<std::string>> texts;
  for (const std::string& f : files) texts.push_back(byFile[f]);
  return texts;
}

// Width and height from a PNG's header.
std::pair<int, int> pngSize(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char header[24] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  auto be32 = [&](int at) {
    return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
  };
  return {be32(16), be32(20)};
}

}  // namespace

TEST(WriteDefaults, EveryWritableFormatIsReadOffAGreyPageByUsAndZbar) {
  struct Case {
    BarcodeFormat format;
    std::string text;
    std::string ours;  // what kodrin read prints; empty: no reader of ours for the format
    std::string zbar;  // what zbar prints; empty: zbar does not read the format
  };
  const std::vector<Case> cases = {
      {BarcodeFormat::CODABAR, "A40156B", "40156", "A40156B"},
      {BarcodeFormat::CODE_39, "KODRIN-39", "KODRIN-39", "KODRIN-39"},
      {BarcodeFormat::CODE_128, "Hello, World!", "Hello, World!", "Hello, World!"},
      {BarcodeFormat::EAN_8, "9638507", "96385074", "96385074"},
      {BarcodeFormat::EAN_13, "590123412345", "5901234123457", "5901234123457"},
      {BarcodeFormat::ITF, "12345670", "12345670", "12345670"},
      {BarcodeFormat::QR_CODE, "https://example.org/?q=1", "https://example.org/?q=1",
       "https://example.org/?q=1"},
      {BarcodeFormat::UPC_A, "03600029145", "036000291452", "0036000291452"},  // zbar: the EAN-13 form
      {BarcodeFormat::MSI, "1234567", "1234567", ""},
      {BarcodeFormat::PLESSEY, "12AB", "", ""},
      {BarcodeFormat::DATA_MATRIX, "Kodrin DM 2026", "Kodrin DM 2026", ""},
      {BarcodeFormat::PDF_417, "PDF", "PDF", ""},
      {BarcodeFormat::AZTEC, "Kodrin Aztec", "Kodrin Aztec", ""},
  };
  // Every format the tool writes has a row.
  for (BarcodeFormat f : MultiFormatWriter::SupportedWriters())
    EXPECT_TRUE(std::any_of(cases.begin(), cases.end(), [f](const Case& c) { return c.format == f; }))
        << toString(f) << " is writable but has no row";

  TempDir dir;
  std::vector<std::string> pages;
  std::vector<GreyImage> images;
  for (std::size_t i = 0; i < cases.size(); i++) {
    const auto symbol = dir.file("symbol" + std::to_string(i) + ".png");
    const CommandResult w =
        kodrin({"write", "-f", toString(cases[i].format), cases[i].text, "-o", symbol.string()});
    ASSERT_EQ(w.exitCode, 0) << w.err;
    const GreyImage image = loadGrey(symbol.string());
    ASSERT_LE(image.width, 900) << toString(cases[i].format);
    ASSERT_LE(image.height, 600) << toString(cases[i].format);
    // Off centre by a different amount each time, so no symbol lands on a scale-friendly grid.
    const int offset = 13 * static_cast<int>(i);
    images.push_back(
        onGreyPage(image, (1000 - image.width) / 2 - 60 + offset, (700 - image.height) / 2 + 30 - offset));
    pages.push_back(dir.file("page" + std::to_string(i) + ".png").string());
    writePng(images.back(), pages.back());
  }
  // MSI is not in the default list (its check digit is optional and it reads falsely in text).
  std::vector<std::string> msiPages;
  for (std::size_t i = 0; i < cases.size(); i++)
    if (cases[i].format == BarcodeFormat::MSI) msiPages.push_back(pages[i]);
  const auto ours = kodrinReadAll(pages);
  const auto oursMsi = kodrinReadAll(msiPages, {"-f", "MSI"});
  const auto theirs = zbarReadAll(images);
  for (std::size_t i = 0, msi = 0; i < cases.size(); i++) {
    SCOPED_TRACE(toString(cases[i].format));
    const auto& read = cases[i].format == BarcodeFormat::MSI ? oursMsi[msi++] : ours[i];
    if (!cases[i].ours.empty()) {
      EXPECT_EQ(read, std::vector<std::string>{cases[i].ours});
    }
    if (!cases[i].zbar.empty()) {
      EXPECT_EQ(theirs[i], std::vector<std::string>{cases[i].zbar});
    }
    // Asked for by name, each format we read is read alone: -f must know every reader there is.
    if (!cases[i].ours.empty()) {
      EXPECT_EQ(kodrinReadAll({pages[i]}, {"-f", toString(cases[i].format)}),
                std::vector<std::vector<std::string>>{{cases[i].ours}});
    }
  }
}

TEST(WriteDefaults, CaptionDigitsAreTheTextDrawnWhole) {
  struct Case {
    std::string format;
    std::string text;
    std::string caption;  // the digits left to right
    int groups;           // runs of digits separated by long bars or space
  };
  const Case cases[] = {
      {"EAN_13", "590123412345", "5901234123457", 3},
      {"EAN_8", "9638507", "96385074", 2},
      {"UPC_A", "03600029145", "036000291452", 4},
      {"ITF", "12345670", "12345670", 1},
  };
  TempDir dir;
  for (const Case& c : cases) {
    for (const std::string scale : {"2", "4", "8"}) {
      SCOPED_TRACE(c.format + " at scale " + scale);
      const auto file = dir.file("caption.png");
      ASSERT_EQ(kodrin({"write", "-f", c.format, c.text, "-s", scale, "-o", file.string()}).exitCode, 0);
      const GreyImage image = loadGrey(file.string());
      auto dark = [&](int x, int y) {
        return image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                            static_cast<std::size_t>(x)] < 128;
      };
      // Where the ordinary bars end: the highest end of a bar seen a quarter down the image.
      int barsEnd = image.height;
      for (int x = 0; x < image.width; x++) {
        int y = image.height / 4;
        if (!dark(x, y)) continue;
        while (y < image.height && dark(x, y)) y++;
        barsEnd = std::min(barsEnd, y);
      }
      ASSERT_LT(barsEnd, image.height);
      // Long bars go on below that row; the digits start lower, so any other ink there is text.
      auto isLong = [&](int x) { return dark(x, barsEnd); };
      auto textInk = [&](int x) {
        if (isLong(x)) return false;
        for (int y = barsEnd; y < image.height; y++)
          if (dark(x, y)) return true;
        return false;
      };
      std::vector<std::pair<int, int>> glyphs;  // column ranges
      for (int x = 0; x < image.width;) {
        if (!textInk(x)) {
          x++;
          continue;
        }
        int end = x;
        while (end < image.width && textInk(end)) end++;
        glyphs.emplace_back(x, end);
        x = end;
      }
      ASSERT_EQ(glyphs.size(), c.caption.size()) << "every digit drawn, none cut off";
      EXPECT_GT(glyphs.front().first, 0) << "the first digit is not cut at the left edge";
      EXPECT_LT(glyphs.back().second, image.width) << "the last digit is not cut at the right edge";
      // Each glyph is the font's digit: drawn alone at the same size, it has the same ink.
      int groups = 1;
      for (std::size_t i = 0; i < glyphs.size(); i++) {
        const auto [x0, x1] = glyphs[i];
        int y0 = image.height, y1 = 0;
        for (int y = barsEnd; y < image.height; y++)
          for (int x = x0; x < x1; x++)
            if (dark(x, y)) y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
        const KodrinCli::GreyImage one = KodrinCli::drawText(std::string(1, c.caption[i]), 1);
        const int f = (y1 - y0) / std::max(1, one.height);
        ASSERT_GE(f, 1);
        EXPECT_LT(y1, image.height) << "digit " << i << " is not cut at the bottom";
        const KodrinCli::GreyImage expected = KodrinCli::drawText(std::string(1, c.caption[i]), f);
        ASSERT_EQ(x1 - x0, expected.width) << "digit " << i;
        ASSERT_EQ(y1 - y0, expected.height) << "digit " << i;
        for (int y = 0; y < expected.height; y++)
          for (int x = 0; x < expected.width; x++)
            ASSERT_EQ(dark(x0 + x, y0 + y),
                      expected.pixels[static_cast<std::size_t>(y * expected.width + x)] == '\0')
                << "digit " << i << " '" << c.caption[i] << "' at " << x << "," << y;
        if (i > 0 && x0 - glyphs[i - 1].second > 3 * f) groups++;
      }
      EXPECT_EQ(groups, c.groups);
    }
  }
}

TEST(WriteDefaults, QuietZonesSizesAndShape) {
  TempDir dir;
  const auto file = dir.file("s.png");
  auto size = [&](std::vector<std::string> args) {
    args.insert(args.begin(), "write");
    args.insert(args.end(), {"-o", file.string()});
    const CommandResult r = kodrin(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return pngSize(file);
  };
  // QR Code "hi" is 21 modules: 4 light modules all round at 4 pixels each, or -m per side.
  EXPECT_EQ(size({"-f", "QR_CODE", "hi"}), std::make_pair(29 * 4, 29 * 4));
  EXPECT_EQ(size({"-f", "QR_CODE", "hi", "-m", "1", "-s", "1"}), std::make_pair(23, 23));
  // A width or height alone keeps a 2D symbol square.
  EXPECT_EQ(size({"-f", "QR_CODE", "hi", "-w", "300"}), std::make_pair(300, 300));
  EXPECT_EQ(size({"-f", "QR_CODE", "hi", "-H", "250"}), std::make_pair(250, 250));
  // Code 128 "Hi" is 57 modules (start, two characters, check, stop): 10 light modules each side.
  EXPECT_EQ(size({"-f", "CODE_128", "Hi", "--pure", "-s", "1"}).first, 77);
  EXPECT_EQ(size({"-f", "CODE_128", "Hi", "--pure", "-s", "1", "-m", "3"}).first, 63);
  // EAN-13: 95 modules, 11 left and 7 right.
  EXPECT_EQ(size({"-f", "EAN_13", "590123412345", "--pure", "-s", "1"}).first, 113);
  // A width alone scales a linear symbol as a whole: the bars grow with it.
  const auto narrow = size({"-f", "CODE_128", "Hi", "--pure", "-w", "154"});
  const auto wide = size({"-f", "CODE_128", "Hi", "--pure", "-w", "308"});
  EXPECT_EQ(narrow.first, 154);
  EXPECT_EQ(wide.first, 308);
  EXPECT_EQ(wide.second, 2 * narrow.second);
  // Plessey's sequence is in fine units: its narrowest bar gets the pixels of the scale.
  ASSERT_EQ(kodrin({"write", "-f", "PLESSEY", "12AB", "-s", "3", "--pure", "-o", file.string()}).exitCode, 0);
  const GreyImage plessey = loadGrey(file.string());
  EXPECT_LT(plessey.width, 700);
  int narrowest = plessey.width;
  for (int x = 0; x < plessey.width;) {
    if (plessey.pixels[static_cast<std::size_t>(x)] >= 128) {
      x++;
      continue;
    }
    int end = x;
    while (end < plessey.width && plessey.pixels[static_cast<std::size_t>(end)] < 128) end++;
    narrowest = std::min(narrowest, end - x);
    x = end;
  }
  EXPECT_EQ(narrowest, 3);
}

TEST(WriteDefaults, TextComesBackByteForByte) {
  const std::vector<std::string> texts = {
      "\xC3\x84\xC3\x96\xC3\x9C",  // ÄÖÜ (Latin-1)
      "Gr\xC3\xBC\xC3\x9F"
      "e aus K\xC3\xB6ln",                                 // Grüße aus Köln
      "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",  // Привет
      "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83"
      "\x88",  // 日本語のテキスト
      "a\nb",
      "line 1\r\nline 2",
      "BEGIN:VCARD\nVERSION:3.0\nN:M\xC3\xBCller;J\xC3\xBCrgen\nEND:VCARD",
      "\n\ntrailing\n",
  };
  TempDir dir;
  std::vector<std::string> files;
  std::vector<GreyImage> images;
  for (std::size_t i = 0; i < texts.size(); i++) {
    files.push_back(dir.file("t" + std::to_string(i) + ".png").string());
    const CommandResult w = kodrin({"write", "-f", "QR_CODE", texts[i], "-o", files.back()});
    ASSERT_EQ(w.exitCode, 0) << w.err;
    images.push_back(loadGrey(files.back()));
  }
  const auto ours = kodrinReadAll(files);
  int zbarAgreed = 0;
  for (std::size_t i = 0; i < texts.size(); i++) {
    SCOPED_TRACE(texts[i]);
    EXPECT_EQ(ours[i], std::vector<std::string>{texts[i]});
    // zbar's raw output is the text and a line feed; it agrees wherever it reads the symbol.
    const CommandResult z =
        runCommand({"zbarimg", "--raw", "-q", "--nodbus", "-Sdisable", "-Sqrcode.enable", files[i]});
    if (z.exitCode == 4) continue;  // nothing found
    EXPECT_EQ(z.out, texts[i] + "\n");
    zbarAgreed += z.out == texts[i] + "\n";
  }
  std::printf("[zbar] %d of %zu texts read back byte for byte\n", zbarAgreed, texts.size());
  EXPECT_GT(zbarAgreed, 0);
  // --charset keeps the user's choice: ISO-8859-1 text without an ECI still reads back.
  const auto latin1 = dir.file("latin1.png").string();
  ASSERT_EQ(
      kodrin({"write", "-f", "QR_CODE", "--charset", "ISO-8859-1", "\xC3\x84pfel", "-o", latin1}).exitCode,
      0);
  EXPECT_EQ(kodrinReadAll({latin1}, {"-c", "ISO-8859-1"}).front(), std::vector<std::string>{"\xC3\x84pfel"});
}

TEST(WriteDefaults, Gs1128FromZintKeepsItsSeparators) {
  // zint places FNC1 first and after each variable-length field that is not the last.
  const std::vector<std::string> rows = zintDump("16", "[10]LOT42[21]SER9[01]09501101530003", {"--gs1"});
  ASSERT_EQ(rows.size(), 1u);
  BitMatrix matrix(static_cast<int>(rows[0].size()), 1);
  for (std::size_t x = 0; x < rows[0].size(); x++)
    if (rows[0][x] == '1') matrix.set(static_cast<int>(x), 0);
  TempDir dir;
  const auto file = dir.file("gs1.png").string();
  writePng(renderMatrix(matrix, 3, 10, 30), file);
  const std::string fields =
      "10LOT42\x1d"
      "21SER9\x1d"
      "0109501101530003";
  EXPECT_EQ(kodrinReadAll({file}).front(), std::vector<std::string>{fields});
  EXPECT_EQ(kodrinReadAll({file}, {"--gs1"}).front(), std::vector<std::string>{"]C1" + fields});
}
