// Side by side with zbar on a degraded set of QR Code symbols that qrencode, zint and segno made
// (versions 1-40): clean renderings at 1-8 pixels per module and fractional scales, turns every
// 15 degrees, perspective, Gaussian blur, noise, JPEG, low contrast, textured and photo-like
// backgrounds, symbols shifted about a page, small modules in a large frame and dense versions.
// Each cell prints how many symbols we read without and with TRY_HARDER and how many zbar reads
// (all images in one zbarimg run). With TRY_HARDER we must read at least as many as zbar in
// every cell, at least 99 % of the clean renderings, and never a wrong text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>

#include "qrcode/QrTestSupport.h"
#include "support/ImageOps.h"
#include "support/QrPeerSymbols.h"

namespace Kodrin::Testing {
namespace {

struct Symbol {
  QrRequest request;
  BitMatrix modules;
};

// Every version from every installed peer, numeric or alphanumeric (texts zbar prints as they
// are), levels turning with the version.
const std::vector<Symbol>& symbolPool() {
  static const std::vector<Symbol> pool = [] {
    constexpr QrPeer peers[] = {QrPeer::Qrencode, QrPeer::Zint, QrPeer::Segno};
    constexpr char levels[] = {'L', 'M', 'Q', 'H'};
    std::vector<QrRequest> requests;
    for (QrPeer peer : peers) {
      if (!havePeer(peer)) throw std::runtime_error(std::string("QR peer missing: ") + toString(peer));
      for (int version = 1; version <= 40; ++version) {
        QrRequest r;
        r.peer = peer;
        r.version = version;
        r.level = levels[(version + static_cast<int>(peer)) % 4];
        r.content =
            (version + static_cast<int>(peer)) % 2 == 0 ? QrContent::Numeric : QrContent::Alphanumeric;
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

// The symbol drawn at a fractional number of pixels per module (bilinear, so edges are grey).
GreyImage atScale(const BitMatrix& modules, double pixelsPerModule) {
  const GreyImage one = renderMatrix(modules, 1, 4);
  const double size = one.width * pixelsPerModule;
  const int canvas = static_cast<int>(std::ceil(size)) + 8;
  return warpImage(one, {Point2{4, 4}, Point2{4 + size, 4}, Point2{4 + size, 4 + size}, Point2{4, 4 + size}},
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

struct Cell {
  std::string name;
  std::vector<const Symbol*> symbols;
  std::function<GreyImage(const Symbol&, std::mt19937&)> make;
  bool clean = false;
};

std::vector<Cell> cells() {
  std::vector<Cell> list;
  std::uint32_t seed = 1;
  for (int ppm = 1; ppm <= 8; ++ppm)
    list.push_back({"clean " + std::to_string(ppm) + " px/module", pick(seed++, 15, 1, ppm <= 4 ? 40 : 20),
                    [ppm](const Symbol& s, std::mt19937&) { return renderMatrix(s.modules, ppm, 4); }, true});
  for (double scale : {1.5, 2.5, 3.3})
    list.push_back({"scale " + std::to_string(scale).substr(0, 3), pick(seed++, 8, 1, 20),
                    [scale](const Symbol& s, std::mt19937&) { return atScale(s.modules, scale); }});
  for (int angle = 0; angle < 360; angle += 15)
    list.push_back({"rotation " + std::to_string(angle), pick(seed++, 4, 1, 15),
                    [angle](const Symbol& s, std::mt19937&) {
                      return rotateImage(renderMatrix(s.modules, 4, 4), angle);
                    }});
  list.push_back({"perspective mild", pick(seed++, 8, 1, 15),
                  [](const Symbol& s, std::mt19937&) { return tilt(renderMatrix(s.modules, 4, 4), 0.1); }});
  list.push_back({"perspective strong", pick(seed++, 8, 1, 10),
                  [](const Symbol& s, std::mt19937&) { return tilt(renderMatrix(s.modules, 5, 4), 0.3); }});
  for (double sigma : {0.5, 0.8, 1.0, 1.5})
    list.push_back({"blur " + std::to_string(sigma).substr(0, 3), pick(seed++, 8, 1, 15),
                    [sigma](const Symbol& s, std::mt19937&) {
                      return gaussianBlur(renderMatrix(s.modules, 4, 4), sigma);
                    }});
  for (int amplitude : {40, 80})
    list.push_back({"noise +-" + std::to_string(amplitude), pick(seed++, 8, 1, 15),
                    [amplitude](const Symbol& s, std::mt19937& r) {
                      return addNoise(renderMatrix(s.modules, 4, 4), amplitude, r());
                    }});
  list.push_back({"jpeg q20", pick(seed++, 8, 1, 20), [](const Symbol& s, std::mt19937&) {
                    return jpegRoundTrip(renderMatrix(s.modules, 3, 4), 20);
                  }});
  list.push_back({"low contrast 110-160", pick(seed++, 8, 1, 20), [](const Symbol& s, std::mt19937&) {
                    return compressContrast(renderMatrix(s.modules, 4, 4), 110, 160);
                  }});
  list.push_back({"textured page 1280x960", pick(seed++, 8, 1, 15), [](const Symbol& s, std::mt19937& r) {
                    const GreyImage symbol = renderMatrix(s.modules, 3, 0);
                    const int x = 20 + static_cast<int>(r() % static_cast<unsigned>(1240 - symbol.width));
                    const int y = 20 + static_cast<int>(r() % static_cast<unsigned>(920 - symbol.height));
                    return pasteIntoBusy(symbol, 1280, 960, x, y, r(), 12);
                  }});
  list.push_back({"photo page 1280x960", pick(seed++, 8, 1, 15), [](const Symbol& s, std::mt19937& r) {
                    const GreyImage symbol = renderMatrix(s.modules, 3, 4);
                    const int x = static_cast<int>(r() % static_cast<unsigned>(1280 - symbol.width));
                    const int y = static_cast<int>(r() % static_cast<unsigned>(960 - symbol.height));
                    return onPhoto(symbol, 1280, 960, x, y, r());
                  }});
  list.push_back({"shifted on page", pick(seed++, 8, 1, 25), [](const Symbol& s, std::mt19937& r) {
                    const GreyImage symbol = renderMatrix(s.modules, 3, 4);
                    const int x = static_cast<int>(r() % static_cast<unsigned>(1280 - symbol.width));
                    const int y = static_cast<int>(r() % static_cast<unsigned>(960 - symbol.height));
                    return onPage(symbol, 1280, 960, x, y);
                  }});
  list.push_back({"2 px/module in 1920x1080", pick(seed++, 6, 1, 20), [](const Symbol& s, std::mt19937& r) {
                    const GreyImage symbol = gaussianBlur(renderMatrix(s.modules, 2, 4), 0.5);
                    const int x = static_cast<int>(r() % static_cast<unsigned>(1920 - symbol.width));
                    const int y = static_cast<int>(r() % static_cast<unsigned>(1080 - symbol.height));
                    return onPage(symbol, 1920, 1080, x, y);
                  }});
  list.push_back({"dense v25-40 on page", pick(seed++, 6, 25, 40), [](const Symbol& s, std::mt19937& r) {
                    const GreyImage symbol = renderMatrix(s.modules, 3, 4);
                    const int x = static_cast<int>(r() % static_cast<unsigned>(1400 - symbol.width));
                    const int y = static_cast<int>(r() % static_cast<unsigned>(1000 - symbol.height));
                    return onPage(symbol, 1400, 1000, x, y);
                  }});
  return list;
}

TEST(QrZbarComparisonTest, DegradedPeerSymbolsSideBySide) {
  ASSERT_TRUE(haveProgram("zbarimg")) << "zbarimg is missing: scripts/install-deps.sh installs it";
  ASSERT_FALSE(symbolPool().empty());
  struct Tally {
    int images = 0, fast = 0, thorough = 0, zbar = 0;
    std::string missed;
  };
  const auto list = cells();
  std::vector<Tally> tallies(list.size());
  std::vector<GreyImage> images;
  std::vector<std::pair<std::size_t, const Symbol*>> owners;
  for (std::size_t c = 0; c < list.size(); ++c) {
    std::mt19937 random(static_cast<std::uint32_t>(c * 7919 + 17));
    for (const Symbol* s : list[c].symbols) {
      images.push_back(list[c].make(*s, random));
      owners.emplace_back(c, s);
      Tally& t = tallies[c];
      ++t.images;
      const auto fast = readQr(images.back());
      const auto thorough = fast ? fast : readQr(images.back(), {.tryHarder = true});
      for (const auto& text : {fast, thorough})
        if (text && *text != s->request.text)
          ADD_FAILURE() << list[c].name << ": wrong text from " << toString(s->request.peer) << " v"
                        << s->request.version;
      t.fast += fast == s->request.text;
      t.thorough += thorough == s->request.text;
      if (thorough != s->request.text)
        t.missed += std::string(" ") + toString(s->request.peer) + "-v" + std::to_string(s->request.version);
    }
  }
  const auto zbar = zbarReadAll(images);
  for (std::size_t i = 0; i < images.size(); ++i) {
    const auto& [c, s] = owners[i];
    tallies[c].zbar += std::find(zbar[i].begin(), zbar[i].end(), s->request.text) != zbar[i].end();
  }

  int cleanImages = 0, cleanRead = 0;
  std::printf("%-26s %7s %9s %7s\n", "cell", "kodrin", "kodrin -t", "zbar");
  for (std::size_t c = 0; c < list.size(); ++c) {
    const Tally& t = tallies[c];
    std::printf("%-26s %3d/%-3d %5d/%-3d %3d/%-3d%s%s\n", list[c].name.c_str(), t.fast, t.images, t.thorough,
                t.images, t.zbar, t.images, t.thorough < t.zbar ? "  zbar wins" : "",
                t.missed.empty() ? "" : ("  missed:" + t.missed).c_str());
    EXPECT_GE(t.thorough, t.zbar) << list[c].name << " missed:" << t.missed;
    if (list[c].clean) {
      cleanImages += t.images;
      cleanRead += t.thorough;
    }
  }
  EXPECT_GE(cleanRead * 100, cleanImages * 99) << cleanRead << " of " << cleanImages << " clean symbols";
}

}  // namespace
}  // namespace Kodrin::Testing
