// Pages of many barcodes, read side by side with zbar: QR Codes from qrencode, Code 128 and EAN-13
// from zint, mixed, identical copies side by side and stacked, turned copies; 2 to 100 symbols at
// 1920x1080 and 4000x3000. We must read at least as many symbols as zbar, every printed copy
// counted, and never a text that is not on the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "kodrin/reader/BarcodeReader.h"
#include "support/ImageDegradation.h"
#include "support/ImageOps.h"
#include "support/LinearSymbols.h"
#include "support/PeerTools.h"
#include "support/QrPeerSymbols.h"
#include "support/ZintImage.h"

namespace Kodrin::Testing {
namespace {

struct Symbol {
  GreyImage image;
  std::string text;
};

struct Page {
  std::string name;
  GreyImage image;
  std::vector<std::string> texts;  // one per printed symbol
  bool tryHarder = false;
};

// The symbols laid out in shelves, left to right and top to bottom, `gap` pixels apart, on a
// white page. Fails the test when they do not fit.
Page compose(const std::string& name, int width, int height, const std::vector<Symbol>& symbols, int gap) {
  Page page{name,
            {width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height, 255)},
            {},
            false};
  int x = gap, y = gap, shelf = 0;
  for (const auto& s : symbols) {
    if (x + s.image.width + gap > width) {
      x = gap;
      y += shelf + gap;
      shelf = 0;
    }
    if (y + s.image.height + gap > height) {
      ADD_FAILURE() << name << ": " << symbols.size() << " symbols do not fit";
      return page;
    }
    for (int r = 0; r < s.image.height; ++r)
      for (int c = 0; c < s.image.width; ++c) {
        auto& p = page.image.pixels[static_cast<std::size_t>(y + r) * static_cast<std::size_t>(width) +
                                    static_cast<std::size_t>(x + c)];
        p = std::min(p, s.image.pixels[static_cast<std::size_t>(r) * static_cast<std::size_t>(s.image.width) +
                                       static_cast<std::size_t>(c)]);
      }
    page.texts.push_back(s.text);
    x += s.image.width + gap;
    shelf = std::max(shelf, s.image.height);
  }
  return page;
}

std::string eanWithCheckDigit(const std::string& twelve) {
  int sum = 0;
  for (std::size_t i = 0; i < 12; ++i) sum += (twelve[i] - '0') * (i % 2 == 0 ? 1 : 3);
  return twelve + static_cast<char>('0' + (10 - sum % 10) % 10);
}

// The symbols every page draws from, made once: distinct texts of each kind.
struct Pool {
  std::vector<BitMatrix> qr;
  std::vector<std::string> qrTexts;
  std::vector<std::string> code128;  // modules
  std::vector<std::string> code128Texts;
  std::vector<std::string> ean13;
  std::vector<std::string> ean13Texts;
};

const Pool& pool() {
  static const Pool made = [] {
    Pool p;
    std::vector<QrRequest> requests;
    for (int i = 0; i < 100; ++i) {
      QrRequest r;
      r.version = 2;
      r.level = 'M';
      r.text = "MULTI PAGE QR " + std::to_string(i);
      requests.push_back(r);
    }
    auto symbols = makeQrSymbols(requests);
    for (std::size_t i = 0; i < symbols.size(); ++i) {
      if (!symbols[i]) throw std::runtime_error("qrencode refused " + requests[i].text);
      p.qr.push_back(*symbols[i]);
      p.qrTexts.push_back(requests[i].text);
    }
    for (int i = 0; i < 100; ++i) {
      p.code128Texts.push_back("K" + std::to_string(1000 + i * 37));
      p.code128.push_back(zintModules("20", p.code128Texts.back()));
      char digits[16];
      std::snprintf(digits, sizeof digits, "40%010d", 12345 + i * 7919);
      p.ean13Texts.push_back(eanWithCheckDigit(digits));
      p.ean13.push_back(zintModules("13", std::string(digits)));
    }
    return p;
  }();
  return made;
}

enum class Kind { Qr, Code128, Ean13 };

Symbol symbolOf(Kind kind, int index, int scale) {
  const Pool& p = pool();
  const auto i = static_cast<std::size_t>(index % 100);
  switch (kind) {
    case Kind::Qr:
      return {renderMatrix(p.qr[i], scale, 4), p.qrTexts[i]};
    case Kind::Code128:
      return {drawModules(p.code128[i], scale, 10, 18), p.code128Texts[i]};
    case Kind::Ean13:
      return {drawModules(p.ean13[i], scale, 9, 22), p.ean13Texts[i]};
  }
  return {};
}

// The pages, made once. Linear symbols are drawn at 2 pixels per module at 1080p, QR Codes at 3;
// the 12 MP pages are the same layouts drawn twice as large.
const std::vector<Page>& pages() {
  static const std::vector<Page> made = [] {
    std::vector<Page> out;
    const std::vector<std::pair<Kind, const char*>> kinds = {
        {Kind::Qr, "qr"}, {Kind::Code128, "code128"}, {Kind::Ean13, "ean13"}};
    for (int count : {2, 10, 50, 100}) {
      for (const auto& [kind, name] : kinds) {
        std::vector<Symbol> symbols;
        for (int i = 0; i < count; ++i) symbols.push_back(symbolOf(kind, i, kind == Kind::Qr ? 3 : 2));
        out.push_back(
            compose(std::string(name) + "-" + std::to_string(count) + "-1080p", 1920, 1080, symbols, 8));
      }
      std::vector<Symbol> mixed;
      for (int i = 0; i < count; ++i)
        mixed.push_back(symbolOf(kinds[static_cast<std::size_t>(i % 3)].first, i, i % 3 == 0 ? 3 : 2));
      out.push_back(compose("mixed-" + std::to_string(count) + "-1080p", 1920, 1080, mixed, 8));
    }
    // Identical copies side by side and stacked: each printed copy is a result of its own.
    for (const auto& [kind, name] : kinds) {
      std::vector<Symbol> same(12, symbolOf(kind, 7, kind == Kind::Qr ? 3 : 2));
      out.push_back(compose(std::string("identical-") + name + "-12-1080p", 1920, 1080, same, 12));
    }
    // Turned copies: QR Codes at any angle; linear symbols upside down, at a slant and upright
    // (the upright ones with try-harder, which scans the turned image).
    {
      std::vector<Symbol> turned;
      const int angles[] = {0, 15, 30, 45, 90, 135, 180, 200, 270, 330};
      for (int i = 0; i < 10; ++i) {
        auto s = symbolOf(Kind::Qr, 40 + i, 3);
        s.image = angles[i] % 90 == 0 ? turn(s.image, angles[i] / 90) : rotateImage(s.image, angles[i]);
        turned.push_back(s);
      }
      for (int i = 0; i < 6; ++i) {
        auto s = symbolOf(i % 2 ? Kind::Code128 : Kind::Ean13, 50 + i, 2);
        s.image = i < 2 ? turn(s.image, 2) : rotateImage(s.image, i < 4 ? 4.0 : -3.0);
        turned.push_back(s);
      }
      out.push_back(compose("turned-16-1080p", 1920, 1080, turned, 10));
      std::vector<Symbol> upright;
      for (int i = 0; i < 8; ++i) {
        auto s = symbolOf(i % 2 ? Kind::Code128 : Kind::Ean13, 60 + i, 2);
        s.image = turn(s.image, i < 4 ? 1 : 3);
        upright.push_back(s);
      }
      out.push_back(compose("upright-8-1080p", 1920, 1080, upright, 16));
      out.back().tryHarder = true;
    }
    // 12 MP: the largest layouts drawn twice as large.
    for (const char* name : {"qr-100-1080p", "mixed-100-1080p", "mixed-10-1080p", "identical-qr-12-1080p"}) {
      auto it = std::find_if(out.begin(), out.end(), [&](const Page& p) { return p.name == name; });
      if (it == out.end()) continue;
      Page big{it->name.substr(0, it->name.size() - 5) + "12mp", upscale(it->image, 2), it->texts,
               it->tryHarder};
      big.image.height = std::min(big.image.height, 3000);
      big.image.width = std::min(big.image.width, 4000);
      out.push_back(std::move(big));
    }
    return out;
  }();
  return made;
}

struct Tally {
  int read = 0;   // printed symbols matched by a result
  int wrong = 0;  // results whose text is on no unmatched printed symbol
};

Tally tally(const std::vector<std::string>& printed, const std::vector<std::string>& found) {
  std::multiset<std::string> left(printed.begin(), printed.end());
  Tally t;
  for (const auto& text : found) {
    auto it = left.find(text);
    if (it == left.end()) {
      ++t.wrong;
    } else {
      ++t.read;
      left.erase(it);
    }
  }
  return t;
}

TEST(MultiPage, ReadsAtLeastWhatZbarReadsAndNothingWrong) {
  const auto& all = pages();
  std::vector<GreyImage> images;
  for (const auto& p : all) images.push_back(p.image);
  const auto zbar = zbarReadAll(images);
  ASSERT_EQ(zbar.size(), all.size());

  for (std::size_t i = 0; i < all.size(); ++i) {
    const Page& page = all[i];
    SCOPED_TRACE(page.name);
    BarcodeReader reader;
    reader.setTryHarder(page.tryHarder);
    auto results =
        reader.DecodeMultiple(page.image.pixels, page.image.width, page.image.height, BitmapFormat::Gray8);
    std::vector<std::string> ours;
    if (results)
      for (const auto& r : *results) {
        ASSERT_TRUE(r->Text());
        ours.push_back(*r->Text());
        // Every result says where it is and which way up.
        ASSERT_TRUE(r->ResultPoints());
        EXPECT_GE(r->ResultPoints()->size(), 2u);
        for (const auto& pt : *r->ResultPoints()) {
          EXPECT_GE(pt.X(), -1.0f);
          EXPECT_LE(pt.X(), static_cast<float>(page.image.width));
          EXPECT_GE(pt.Y(), -1.0f);
          EXPECT_LE(pt.Y(), static_cast<float>(page.image.height));
        }
        ASSERT_TRUE(r->ResultMetadata());
        EXPECT_TRUE(r->ResultMetadata()->count(ResultMetadataType::ORIENTATION));
      }
    const Tally us = tally(page.texts, ours);
    const Tally them = tally(page.texts, zbar[i]);
    std::printf("[multi] %-26s %3zu symbols: kodrin %3d read %d wrong, zbar %3d read %d wrong\n",
                page.name.c_str(), page.texts.size(), us.read, us.wrong, them.read, them.wrong);
    EXPECT_EQ(us.wrong, 0);
    EXPECT_GE(us.read, them.read);
  }
}

// A sheet of labels: 48 Data Matrix symbols drawn by zint in 8 columns and 6 rows. The strips
// around each symbol found stop four levels deep and cut through the symbols beside it; the page
// is read again with the symbols found painted over until no more turn up. Every label is read,
// each once.
TEST(MultiPage, SheetOfManyMatrixLabels) {
  ASSERT_TRUE(haveProgram("zint")) << "zint missing";
  std::vector<ZintJob> jobs;
  for (int i = 0; i < 48; ++i) jobs.push_back({"DATAMATRIX", "sheet label " + std::to_string(i), {}, 1.5});
  const auto labels = zintImages(jobs);
  GreyImage sheet{1550, 1000, std::vector<std::uint8_t>(1550u * 1000u, 255)};
  for (int i = 0; i < 48; ++i) {
    const GreyImage& label = labels[static_cast<std::size_t>(i)];
    const int x = (i % 8) * 190 + 20, y = (i / 8) * 160 + 20;
    for (int r = 0; r < label.height; ++r)
      std::copy_n(label.pixels.begin() + static_cast<std::ptrdiff_t>(r) * label.width, label.width,
                  sheet.pixels.begin() + static_cast<std::ptrdiff_t>(y + r) * sheet.width + x);
  }
  BarcodeReader reader;
  reader.setPossibleFormats(std::vector<BarcodeFormat>{BarcodeFormat::DATA_MATRIX});
  const auto results = reader.DecodeMultiple(sheet.pixels, sheet.width, sheet.height, BitmapFormat::Gray8);
  ASSERT_TRUE(results);
  std::map<std::string, int> seen;
  for (const auto& result : *results) ++seen[*result->Text()];
  for (int i = 0; i < 48; ++i) EXPECT_EQ(seen["sheet label " + std::to_string(i)], 1) << "label " << i;
  EXPECT_EQ(results->size(), 48u);
}

}  // namespace
}  // namespace Kodrin::Testing
