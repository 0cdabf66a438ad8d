// Side by side with zbar on a degraded set of QR Code symbols that qrencode, zint, segno,
// python-qrcode and bwip-js made (versions 1-40, every level): clean renderings at 1-8 pixels per
// module and fractional scales, turns every 15 degrees and at odd angles, perspective, Gaussian
// blur, noise, JPEG, low contrast, uneven light, light on dark, mirror images, textured and
// photo-like backgrounds, symbols shifted about a page, small modules in a large frame, a small
// symbol in a 12 MP frame, several symbols on one page, quiet zones cut to one or two modules,
// damaged finder corners and dense versions; and pages without a symbol. Each cell prints how many
// symbols we read without and with TRY_HARDER (and inverted symbols) and how many zbar reads (all
// images in one zbarimg run). With TRY_HARDER we must read at least as many as zbar in every cell,
// at least 99 % of the clean renderings, and never a wrong text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>

#include "qrcode/QrTestSupport.h"
#include "support/ImageDegradation.h"
#include "support/ImageOps.h"
#include "support/PeerTools.h"
#include "support/QrPeerSymbols.h"

namespace Kodrin::Testing {
namespace {

struct Symbol {
  QrRequest request;
  BitMatrix modules;
};

// Every version, numeric or alphanumeric (texts zbar prints as they are), every level, from the
// five peers.
const std::vector<Symbol>& symbolPool() {
  static const std::vector<Symbol> pool = [] {
    constexpr QrPeer peers[] = {QrPeer::Qrencode, QrPeer::Zint, QrPeer::Segno, QrPeer::PythonQrcode,
                                QrPeer::Bwip};
    constexpr char levels[] = {'L', 'M', 'Q', 'H'};
    std::vector<QrRequest> requests;
    for (QrPeer peer : peers) {
      if (!havePeer(peer)) throw std::runtime_error(std::string("QR peer missing: ") + toString(peer));
      // Every version from two or three of the peers (each makes every other one): making the
      // symbols is a good part of the test's time.
      for (int version = 1 + static_cast<int>(peer) % 2; version <= 40; version += 2) {
        QrRequest r;
        r.peer = peer;
        r.version = version;
        const int turn = version / 2 + static_cast<int>(peer);
        r.level = levels[turn % 4];
        r.content = turn % 2 == 0 ? QrContent::Numeric : QrContent::Alphanumeric;
        r.text = qrText(r.content, version, r.level, 0.8,
                        static_cast<std::uint32_t>(4000 + version * 3 + static_cast<int>(peer)));
        requests.push_back(r);
      }
    }
    const auto made = makeQrSymbols(requests);
    std::vector<Symbol> symbols;
    for (std::size_t i = 0; i < requests.size(); ++i)
      if (made[i]) symbols.push_back({requests[i], *made[i]});
    return symbols;
  }();
  return pool;
}

// `count` symbols of versions minVersion-maxVersion, drawn from the pool with `seed`.
std::vector<const Symbol*> pick(std::uint32_t seed, int count, int minVersion, int maxVersion) {
  std::vector<const Symbol*> eligible;
  for (const auto& s : symbolPool())
    if (s.request.version >= minVersion && s.request.version <= maxVersion) eligible.push_back(&s);
  std::mt19937 random(seed);
  std::shuffle(eligible.begin(), eligible.end(), random);
  eligible.resize(std::min<std::size_t>(eligible.size(), static_cast<std::size_t>(count)));
  return eligible;
}

// The symbol drawn at a fractional number of pixels per module (bilinear, so edges are grey),
// its corner `shift` pixels past the fourth pixel: the shift moves the module edges across the
// pixels, and at these sizes which modules fall on a pixel and which between two depends on it.
GreyImage atScale(const BitMatrix& modules, double pixelsPerModule, double shift = 0) {
  const GreyImage one = renderMatrix(modules, 1, 4);
  const double size = one.width * pixelsPerModule;
  const double at = 4 + shift;
  const int canvas = static_cast<int>(std::ceil(size + shift)) + 8;
  return warpImage(
      one, {Point2{at, at}, Point2{at + size, at}, Point2{at + size, at + size}, Point2{at, at + size}},
      canvas, canvas);
}

// A page of `width` x `height` of smooth light and shade, as a photograph has, with fine grain;
// the symbol (with its white quiet zone) pasted at (x, y).
GreyImage onPhoto(const GreyImage& symbol, int width, int height, int x, int y, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  struct Blob {
    double x, y, radius, amplitude;
  };
  std::vector<Blob> blobs;
  for (int i = 0; i < 12; ++i)
    blobs.push_back(
        {unit(random) * width, unit(random) * height, 40 + unit(random) * 300, (unit(random) - 0.5) * 180});
  GreyImage page{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height)};
  for (int py = 0; py < height; ++py)
    for (int px = 0; px < width; ++px) {
      double v = 128;
      for (const auto& b : blobs) {
        const double dx = px - b.x, dy = py - b.y;
        v += b.amplitude * std::exp(-(dx * dx + dy * dy) / (2 * b.radius * b.radius));
      }
      v += (static_cast<int>(random() % 21) - 10);
      page.pixels[static_cast<std::size_t>(py) * width + px] =
          static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0));
    }
  for (int sy = 0; sy < symbol.height && y + sy < height; ++sy)
    for (int sx = 0; sx < symbol.width && x + sx < width; ++sx)
      page.pixels[static_cast<std::size_t>(y + sy) * width + x + sx] =
          symbol.pixels[static_cast<std::size_t>(sy) * symbol.width + sx];
  return page;
}

// `symbol` on a white page at (x, y).
GreyImage onPage(const GreyImage& symbol, int width, int height, int x, int y) {
  GreyImage page{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height, 255)};
  for (int sy = 0; sy < symbol.height && y + sy < height; ++sy)
    for (int sx = 0; sx < symbol.width && x + sx < width; ++sx)
      page.pixels[static_cast<std::size_t>(y + sy) * width + x + sx] =
          symbol.pixels[static_cast<std::size_t>(sy) * symbol.width + sx];
  return page;
}

// The image under light that falls off from one corner to about a third at the opposite one.
GreyImage unevenLight(const GreyImage& image) {
  GreyImage out = image;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const double light = 1.0 - 0.65 * (x + y) / static_cast<double>(image.width + image.height);
      auto& p = out.pixels[static_cast<std::size_t>(y) * image.width + x];
      p = static_cast<std::uint8_t>(std::lround(p * light));
    }
  return out;
}

// The image transposed: the symbol as seen from behind.
GreyImage mirrored(const GreyImage& image) {
  GreyImage out{image.height, image.width, std::vector<std::uint8_t>(image.pixels.size())};
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      out.pixels[static_cast<std::size_t>(x) * image.height + y] =
          image.pixels[static_cast<std::size_t>(y) * image.width + x];
  return out;
}

// The modules with the outer corner of the top-right finder pattern worn away: a light square of
// `side` modules over its corner.
BitMatrix wornFinder(const BitMatrix& modules, int side) {
  BitMatrix out = modules;
  const int n = modules.Width();
  for (int y = 0; y < side; ++y)
    for (int x = n - side; x < n; ++x) out.unset(x, y);
  return out;
}

struct Cell {
  std::string name;
  std::vector<const Symbol*> symbols;
  // The image of symbols[k * perImage ... (k + 1) * perImage - 1].
  std::function<GreyImage(const std::vector<const Symbol*>&, std::mt19937&)> make;
  bool clean = false;
  int perImage = 1;
};

// A cell of one symbol per image.
Cell single(std::string name, std::vector<const Symbol*> symbols,
            std::function<GreyImage(const Symbol&, std::mt19937&)> make, bool clean = false) {
  return {std::move(name), std::move(symbols),
          [make = std::move(make)](const std::vector<const Symbol*>& s, std::mt19937& r) {
            return make(*s[0], r);
          },
          clean};
}

// A random place for a w x h image on a width x height page.
int placeOn(std::mt19937& r, int page, int size) {
  return static_cast<int>(r() % static_cast<unsigned>(std::max(1, page - size)));
}

std::vector<Cell> cells() {
  std::vector<Cell> list;
  std::uint32_t seed = 1;
  for (int ppm = 1; ppm <= 8; ++ppm)
    list.push_back(single(
        "clean " + std::to_string(ppm) + " px/module", pick(seed++, 15, 1, ppm <= 4 ? 40 : 20),
        [ppm](const Symbol& s, std::mt19937&) { return renderMatrix(s.modules, ppm, 4); }, true));
  for (double scale : {1.3, 1.5, 2.5, 3.3, 3.7})
    list.push_back(single("scale " + std::to_string(scale).substr(0, 3), pick(seed++, 8, 1, 20),
                          [scale](const Symbol& s, std::mt19937&) { return atScale(s.modules, scale); }));
  std::vector<int> angles;
  for (int angle = 0; angle < 360; angle += 15) angles.push_back(angle);
  angles.insert(angles.end(), {7, 52, 128, 301});
  for (int angle : angles)
    list.push_back(single("rotation " + std::to_string(angle), pick(seed++, 4, 1, 15),
                          [angle](const Symbol& s, std::mt19937&) {
                            return rotateImage(renderMatrix(s.modules, 4, 4), angle);
                          }));
  list.push_back(single("perspective mild", pick(seed++, 8, 1, 15), [](const Symbol& s, std::mt19937&) {
    return tilt(renderMatrix(s.modules, 4, 4), 0.1);
  }));
  list.push_back(single("perspective strong", pick(seed++, 8, 1, 10), [](const Symbol& s, std::mt19937&) {
    return tilt(renderMatrix(s.modules, 5, 4), 0.3);
  }));
  for (double sigma : {0.5, 0.8, 1.0, 1.5, 2.0})
    list.push_back(single("blur " + std::to_string(sigma).substr(0, 3), pick(seed++, 8, 1, 15),
                          [sigma](const Symbol& s, std::mt19937&) {
                            return gaussianBlur(renderMatrix(s.modules, sigma > 1.2 ? 5 : 4, 4), sigma);
                          }));
  for (int amplitude : {40, 80})
    list.push_back(single("noise +-" + std::to_string(amplitude), pick(seed++, 8, 1, 15),
                          [amplitude](const Symbol& s, std::mt19937& r) {
                            return addNoise(renderMatrix(s.modules, 4, 4), amplitude, r());
                          }));
  for (int quality : {10, 20, 30})
    list.push_back(single("jpeg q" + std::to_string(quality), pick(seed++, 8, 1, 20),
                          [quality](const Symbol& s, std::mt19937&) {
                            return jpegRoundTrip(renderMatrix(s.modules, 4, 4), quality);
                          }));
  list.push_back(single("low contrast 110-160", pick(seed++, 8, 1, 20), [](const Symbol& s, std::mt19937&) {
    return compressContrast(renderMatrix(s.modules, 4, 4), 110, 160);
  }));
  list.push_back(single("uneven light", pick(seed++, 8, 1, 20), [](const Symbol& s, std::mt19937&) {
    return unevenLight(renderMatrix(s.modules, 4, 4));
  }));
  list.push_back(single("inverted", pick(seed++, 8, 1, 20), [](const Symbol& s, std::mt19937&) {
    return invert(renderMatrix(s.modules, 4, 4));
  }));
  list.push_back(single("mirrored", pick(seed++, 8, 1, 20), [](const Symbol& s, std::mt19937&) {
    return mirrored(renderMatrix(s.modules, 4, 4));
  }));
  list.push_back(
      single("textured page 1280x960", pick(seed++, 6, 1, 15), [](const Symbol& s, std::mt19937& r) {
        const GreyImage symbol = renderMatrix(s.modules, 3, 0);
        const int x = 20 + static_cast<int>(r() % static_cast<unsigned>(1240 - symbol.width));
        const int y = 20 + static_cast<int>(r() % static_cast<unsigned>(920 - symbol.height));
        return pasteIntoBusy(symbol, 1280, 960, x, y, r(), 12);
      }));
  list.push_back(single("photo page 1280x960", pick(seed++, 6, 1, 15), [](const Symbol& s, std::mt19937& r) {
    const GreyImage symbol = renderMatrix(s.modules, 3, 4);
    return onPhoto(symbol, 1280, 960, placeOn(r, 1280, symbol.width), placeOn(r, 960, symbol.height), r());
  }));
  list.push_back(single("shifted on page", pick(seed++, 6, 1, 25), [](const Symbol& s, std::mt19937& r) {
    const GreyImage symbol = renderMatrix(s.modules, 3, 4);
    return onPage(symbol, 1280, 960, placeOn(r, 1280, symbol.width), placeOn(r, 960, symbol.height));
  }));
  list.push_back(
      single("2 px/module in 1920x1080", pick(seed++, 6, 1, 20), [](const Symbol& s, std::mt19937& r) {
        const GreyImage symbol = gaussianBlur(renderMatrix(s.modules, 2, 4), 0.5);
        return onPage(symbol, 1920, 1080, placeOn(r, 1920, symbol.width), placeOn(r, 1080, symbol.height));
      }));
  list.push_back(single("small symbol in 12 MP", pick(seed++, 2, 1, 6), [](const Symbol& s, std::mt19937& r) {
    const GreyImage symbol = renderMatrix(s.modules, 4, 0);
    return pasteIntoBusy(symbol, 4000, 3000, 20 + placeOn(r, 3960, symbol.width),
                         20 + placeOn(r, 2960, symbol.height), r(), 16);
  }));
  list.push_back(
      single("dense v25-40 on page", pick(seed++, 6, 25, 40), [](const Symbol& s, std::mt19937& r) {
        const GreyImage symbol = renderMatrix(s.modules, 3, 4);
        return onPage(symbol, 1400, 1000, placeOn(r, 1400, symbol.width), placeOn(r, 1000, symbol.height));
      }));
  for (int quiet : {1, 2})
    list.push_back(single("quiet zone " + std::to_string(quiet) + " on busy page", pick(seed++, 8, 1, 15),
                          [quiet](const Symbol& s, std::mt19937& r) {
                            const GreyImage symbol = renderMatrix(s.modules, 3, quiet);
                            return pasteIntoBusy(symbol, 800, 600, 20 + placeOn(r, 760, symbol.width),
                                                 20 + placeOn(r, 560, symbol.height), r(), 0);
                          }));
  for (int side : {2, 3})
    list.push_back(single(
        "finder corner worn " + std::to_string(side) + "x" + std::to_string(side), pick(seed++, 8, 1, 20),
        [side](const Symbol& s, std::mt19937&) { return renderMatrix(wornFinder(s.modules, side), 4, 4); }));
  // Three symbols on one page, side by side.
  Cell several{"three on one page", pick(seed++, 12, 1, 10),
               [](const std::vector<const Symbol*>& s, std::mt19937& r) {
                 GreyImage page{1500, 700, std::vector<std::uint8_t>(1500 * 700, 255)};
                 for (std::size_t k = 0; k < s.size(); ++k) {
                   const GreyImage symbol = renderMatrix(s[k]->modules, 3, 4);
                   const int x = static_cast<int>(k) * 500 + placeOn(r, 500, symbol.width);
                   const int y = placeOn(r, 700, symbol.height);
                   for (int sy = 0; sy < symbol.height && y + sy < page.height; ++sy)
                     for (int sx = 0; sx < symbol.width && x + sx < page.width; ++sx)
                       page.pixels[static_cast<std::size_t>(y + sy) * page.width + x + sx] =
                           symbol.pixels[static_cast<std::size_t>(sy) * symbol.width + sx];
                 }
                 return page;
               },
               false, 3};
  list.push_back(std::move(several));
  // More fractional scales, with the module edges at other places on the pixels (added last, so
  // the cells above keep their symbols).
  for (const auto& [scale, shift] : {std::pair{1.3, 0.4}, std::pair{1.4, 0.25}, std::pair{1.5, 0.25},
                                     std::pair{1.7, 0.6}, std::pair{1.9, 0.3}, std::pair{2.2, 0.1}})
    list.push_back(single("scale " + std::to_string(scale).substr(0, 3) + " shifted " +
                              std::to_string(shift).substr(0, 4) + " px",
                          pick(seed++, 8, 1, 40), [scale, shift](const Symbol& s, std::mt19937&) {
                            return atScale(s.modules, scale, shift);
                          }));
  return list;
}

// Pages with no QR Code on them, where any result is a wrong one: text, texture, photo-like
// light and shade, and symbols of other kinds.
std::vector<GreyImage> pagesWithoutASymbol() {
  std::vector<GreyImage> pages;
  const GreyImage blank{200, 200, std::vector<std::uint8_t>(200 * 200, 255)};
  for (std::uint32_t seed : {1u, 2u, 3u}) {
    pages.push_back(pasteIntoBusy(blank, 1280, 960, 500, 400, seed, 0));
    pages.push_back(onPhoto(blank, 1280, 960, 900, 700, seed));
  }
  std::vector<BwipJob> jobs = {
      {"datamatrix", "Not a QR Code 0123456789", {}, 4}, {"azteccode", "Not a QR Code 0123456789", {}, 4},
      {"pdf417", "Not a QR Code 0123456789", {}, 3},     {"microqrcode", "NOTQR12345", {}, 5},
      {"hanxin", "Not a QR Code 0123456789", {}, 4},     {"code128", "Not a QR Code", {}, 3}};
  for (auto& image : bwipRenderAll(jobs))
    if (image) pages.push_back(withMargin(*image, 20));
  return pages;
}

TEST(QrZbarComparisonTest, DegradedPeerSymbolsSideBySide) {
  ASSERT_TRUE(haveProgram("zbarimg")) << "zbarimg is missing: scripts/install-deps.sh installs it";
  ASSERT_FALSE(symbolPool().empty());
  struct Tally {
    int symbols = 0, fast = 0, thorough = 0, zbar = 0;
    std::string missed;
  };
  const QrReadOptions thoroughOptions{.tryHarder = true, .tryInverted = true};
  const auto list = cells();
  std::vector<Tally> tallies(list.size());
  std::vector<GreyImage> images;
  struct Owner {
    std::size_t cell;
    std::vector<const Symbol*> symbols;
  };
  std::vector<Owner> owners;
  for (std::size_t c = 0; c < list.size(); ++c) {
    std::mt19937 random(static_cast<std::uint32_t>(c * 7919 + 17));
    const auto& cell = list[c];
    for (std::size_t first = 0; first + static_cast<std::size_t>(cell.perImage) <= cell.symbols.size();
         first += static_cast<std::size_t>(cell.perImage)) {
      std::vector<const Symbol*> group(
          cell.symbols.begin() + static_cast<std::ptrdiff_t>(first),
          cell.symbols.begin() + static_cast<std::ptrdiff_t>(first) + cell.perImage);
      images.push_back(cell.make(group, random));
      owners.push_back({c, group});
      // One symbol: the reader's one result; several: every result of one pass over the page.
      auto readAll = [&](const QrReadOptions& options) {
        if (cell.perImage > 1) return readQrAll(images.back(), options);
        const auto text = readQr(images.back(), options);
        return text ? std::vector<std::string>{*text} : std::vector<std::string>{};
      };
      const auto fast = readAll({});
      bool fastComplete = true;
      for (const Symbol* s : group)
        fastComplete &= std::find(fast.begin(), fast.end(), s->request.text) != fast.end();
      const auto thorough = fastComplete ? fast : readAll(thoroughOptions);
      Tally& t = tallies[c];
      for (const auto* texts : {&fast, &thorough})
        for (const auto& text : *texts)
          if (std::none_of(group.begin(), group.end(),
                           [&](const Symbol* s) { return s->request.text == text; }))
            ADD_FAILURE() << cell.name << ": wrong text \"" << text << "\"";
      for (const Symbol* s : group) {
        ++t.symbols;
        t.fast += std::find(fast.begin(), fast.end(), s->request.text) != fast.end();
        const bool read = std::find(thorough.begin(), thorough.end(), s->request.text) != thorough.end();
        t.thorough += read;
        if (!read)
          t.missed += std::string(" ") + toString(s->request.peer) + "-v" +
                      std::to_string(s->request.version) + s->request.level;
      }
    }
  }
  const auto empty = pagesWithoutASymbol();
  // zbar looks for QR Codes only, as we do.
  const auto zbar = zbarReadAll(images, {"-Sdisable", "-Sqrcode.enable"});
  for (std::size_t i = 0; i < images.size(); ++i)
    for (const Symbol* s : owners[i].symbols)
      tallies[owners[i].cell].zbar +=
          std::find(zbar[i].begin(), zbar[i].end(), s->request.text) != zbar[i].end();

  int cleanSymbols = 0, cleanRead = 0;
  std::printf("%-30s %7s %9s %7s\n", "cell", "kodrin", "kodrin -t", "zbar");
  for (std::size_t c = 0; c < list.size(); ++c) {
    const Tally& t = tallies[c];
    std::printf("%-30s %3d/%-3d %5d/%-3d %3d/%-3d%s%s\n", list[c].name.c_str(), t.fast, t.symbols, t.thorough,
                t.symbols, t.zbar, t.symbols, t.thorough < t.zbar ? "  zbar wins" : "",
                t.missed.empty() ? "" : ("  missed:" + t.missed).c_str());
    EXPECT_GE(t.thorough, t.zbar) << list[c].name << " missed:" << t.missed;
    if (list[c].clean) {
      cleanSymbols += t.symbols;
      cleanRead += t.thorough;
    }
  }
  EXPECT_GE(cleanRead * 100, cleanSymbols * 99) << cleanRead << " of " << cleanSymbols << " clean symbols";

  ASSERT_GE(empty.size(), 10u);
  for (std::size_t k = 0; k < empty.size(); ++k)
    for (const QrReadOptions& options : {QrReadOptions{}, thoroughOptions})
      EXPECT_TRUE(readQrAll(empty[k], options).empty()) << "a QR Code read on page " << k << " without one";
}

}  // namespace
}  // namespace Kodrin::Testing
