// QR Code symbols made by independent encoders (qrencode, zint, segno) are read with the exact
// text: every version, every level and every kind of content on clean images, then a seeded
// sample of them under degradations (scale, rotation, perspective, blur, noise, JPEG, contrast,
// inversion, a busy scene). Each degradation reports its read rate; a wrong text always fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <random>

#include "qrcode/QrTestSupport.h"
#include "support/ImageOps.h"
#include "support/QrPeerSymbols.h"

namespace Kodrin::Testing {
namespace {

constexpr std::array<char, 4> LEVELS = {'L', 'M', 'Q', 'H'};
constexpr std::array<QrContent, 6> CONTENTS = {QrContent::Numeric, QrContent::Alphanumeric, QrContent::Latin1,
                                               QrContent::Utf8,    QrContent::Utf8Eci,      QrContent::Kanji};
constexpr std::array<QrPeer, 3> PEERS = {QrPeer::Qrencode, QrPeer::Zint, QrPeer::Segno};

struct PeerSymbol {
  QrRequest request;
  BitMatrix modules;
  std::string name() const {
    return std::string(toString(request.peer)) + " v" + std::to_string(request.version) + "-" +
           request.level + " " + toString(request.content);
  }
};

// Every version for every peer, the level and content turning with the version so that each
// peer covers every level and every content kind many times over.
std::vector<PeerSymbol> makeSymbols(const std::vector<int>& versions, std::uint32_t seed) {
  std::vector<QrRequest> requests;
  for (std::size_t p = 0; p < PEERS.size(); ++p) {
    if (!havePeer(PEERS[p])) continue;
    for (int version : versions) {
      QrRequest r;
      r.peer = PEERS[p];
      r.version = version;
      r.level = LEVELS[static_cast<std::size_t>(version + static_cast<int>(p)) % LEVELS.size()];
      r.content = CONTENTS[static_cast<std::size_t>(version * 5 + static_cast<int>(p)) % CONTENTS.size()];
      if (r.peer == QrPeer::Qrencode && r.content == QrContent::Utf8Eci)
        r.content = QrContent::Utf8;  // no ECI option
      r.text = qrText(r.content, version, r.level, 0.8, seed + static_cast<std::uint32_t>(version * 7 + p));
      requests.push_back(r);
    }
  }
  auto made = makeQrSymbols(requests);
  std::vector<PeerSymbol> symbols;
  for (std::size_t i = 0; i < requests.size(); ++i) {
    EXPECT_TRUE(made[i].has_value()) << "peer refused: " << toString(requests[i].peer) << " v"
                                     << requests[i].version << " " << toString(requests[i].content);
    if (made[i]) symbols.push_back({requests[i], std::move(*made[i])});
  }
  return symbols;
}

// "" when `got` is the expected text, else what went wrong (texts are long; only their sizes).
std::string mismatch(const std::optional<std::string>& got, const std::string& expected) {
  if (!got) return "not read";
  if (*got == expected) return "";
  return "wrong text: " + std::to_string(got->size()) + " bytes, expected " + std::to_string(expected.size());
}

std::vector<int> allVersions() {
  std::vector<int> v;
  for (int i = 1; i <= 40; ++i) v.push_back(i);
  return v;
}

TEST(QRCodeReaderPeerTest, EveryVersionLevelAndContentFromEachPeerReadsExactly) {
  const auto symbols = makeSymbols(allVersions(), 1000);
  ASSERT_FALSE(symbols.empty());
  std::map<std::string, int> seen;  // peer/level and peer/content pairs covered
  std::string detectionMisses;
  for (const auto& s : symbols) {
    seen[std::string(toString(s.request.peer)) + "/" + s.request.level]++;
    seen[std::string(toString(s.request.peer)) + "/" + toString(s.request.content)]++;
    const GreyImage image = renderMatrix(s.modules, 2, 4);
    // The pure path reads the grid straight off the image: every symbol must decode exactly.
    EXPECT_EQ(mismatch(readQr(image, {.pure = true}), s.request.text), "") << s.name() << " (pure)";
    // Detection picks the three best-confirmed finder candidates; now and then a finder-like
    // pattern in the data is confirmed more often than a real one and the symbol is missed.
    // Such misses are counted; a wrong text never passes.
    const std::string detected = mismatch(readQr(image), s.request.text);
    if (detected == "not read")
      detectionMisses += " [" + s.name() + "]";
    else
      EXPECT_EQ(detected, "") << s.name();
  }
  std::printf("clean symbols missed by detection:%s\n",
              detectionMisses.empty() ? " none" : detectionMisses.c_str());
  EXPECT_LE(std::count(detectionMisses.begin(), detectionMisses.end(), '['), 3) << detectionMisses;
  // Each installed peer covered all four levels and every content kind it can write.
  for (QrPeer peer : PEERS) {
    if (!havePeer(peer)) continue;
    for (char level : LEVELS)
      EXPECT_GT(seen[std::string(toString(peer)) + "/" + level], 0) << toString(peer) << level;
    for (QrContent content : CONTENTS) {
      if (peer == QrPeer::Qrencode && content == QrContent::Utf8Eci) continue;
      EXPECT_GT(seen[std::string(toString(peer)) + "/" + toString(content)], 0)
          << toString(peer) << toString(content);
    }
  }
}

TEST(QRCodeReaderPeerTest, AllLevelsAndContentsAtTheSmallestMiddleAndLargestVersions) {
  std::vector<QrRequest> requests;
  for (QrPeer peer : PEERS) {
    if (!havePeer(peer)) continue;
    for (int version : {1, 7, 40})
      for (char level : LEVELS)
        for (QrContent content : CONTENTS) {
          if (peer == QrPeer::Qrencode && content == QrContent::Utf8Eci) continue;
          QrRequest r{peer, content, level, version,
                      qrText(content, version, level, 0.9, static_cast<std::uint32_t>(version * 31 + level))};
          requests.push_back(r);
        }
  }
  auto made = makeQrSymbols(requests);
  for (std::size_t i = 0; i < requests.size(); ++i) {
    const auto& r = requests[i];
    const std::string name = std::string(toString(r.peer)) + " v" + std::to_string(r.version) + "-" +
                             r.level + " " + toString(r.content);
    ASSERT_TRUE(made[i].has_value()) << "peer refused " << name;
    EXPECT_EQ(mismatch(readQr(renderMatrix(*made[i], 1, 4), {.pure = true}), r.text), "") << name;
  }
}

// One degradation: the image made from a symbol (seeded), and the options to read it with.
struct Degradation {
  std::string name;
  double minimumRate;  // the share of the sample that must read
  std::function<GreyImage(const PeerSymbol&, std::mt19937&)> make;
  QrReadOptions options{};
};

std::vector<Degradation> degradations() {
  std::vector<Degradation> list;
  for (int ppm = 1; ppm <= 6; ++ppm)
    list.push_back({"scale " + std::to_string(ppm) + " px/module", 0.7,
                    [ppm](const PeerSymbol& s, std::mt19937&) { return renderMatrix(s.modules, ppm, 4); }});
  for (int angle = 0; angle < 360; angle += 15)
    list.push_back({"rotation " + std::to_string(angle), 0.6, [angle](const PeerSymbol& s, std::mt19937&) {
                      return rotateImage(renderMatrix(s.modules, 4, 4), angle);
                    }});
  list.push_back({"perspective mild", 0.6, [](const PeerSymbol& s, std::mt19937&) {
                    return tilt(renderMatrix(s.modules, 4, 4), 0.1);
                  }});
  list.push_back({"perspective strong", 0.1, [](const PeerSymbol& s, std::mt19937&) {
                    return tilt(renderMatrix(s.modules, 5, 4), 0.3);
                  }});
  list.push_back({"gaussian blur 1.2", 0.7, [](const PeerSymbol& s, std::mt19937&) {
                    return gaussianBlur(renderMatrix(s.modules, 4, 4), 1.2);
                  }});
  list.push_back({"box blur 3x3", 0.9, [](const PeerSymbol& s, std::mt19937&) {
                    return boxBlur(renderMatrix(s.modules, 3, 4), 1);
                  }});
  list.push_back({"noise +-60", 0.9, [](const PeerSymbol& s, std::mt19937& r) {
                    return addNoise(renderMatrix(s.modules, 4, 4), 60, r());
                  }});
  list.push_back({"jpeg q15", 0.9, [](const PeerSymbol& s, std::mt19937&) {
                    return jpegRoundTrip(renderMatrix(s.modules, 4, 4), 15);
                  }});
  list.push_back({"low contrast 100-160", 0.9, [](const PeerSymbol& s, std::mt19937&) {
                    return compressContrast(renderMatrix(s.modules, 4, 4), 100, 160);
                  }});
  list.push_back({"inverted",
                  0.95,
                  [](const PeerSymbol& s, std::mt19937&) { return invert(renderMatrix(s.modules, 4, 4)); },
                  {.tryInverted = true}});
  list.push_back({"small in busy 1280x960", 0.6, [](const PeerSymbol& s, std::mt19937& r) {
                    const GreyImage symbol = renderMatrix(s.modules, 3, 0);
                    const int x =
                        20 + static_cast<int>(r() % static_cast<unsigned>(std::max(1, 1240 - symbol.width)));
                    const int y =
                        20 + static_cast<int>(r() % static_cast<unsigned>(std::max(1, 920 - symbol.height)));
                    return pasteIntoBusy(symbol, 1280, 960, x, y, r(), 12);
                  }});
  return list;
}

TEST(QRCodeReaderPeerTest, DegradedRenderingsOfPeerSymbols) {
  // A seeded sample of versions, small ones weighted, shared by every degradation.
  std::mt19937 random(20240611);
  std::vector<int> versions;
  for (int i = 0; i < 6; ++i) versions.push_back(1 + static_cast<int>(random() % 10));
  for (int i = 0; i < 2; ++i) versions.push_back(11 + static_cast<int>(random() % 30));
  const auto symbols = makeSymbols(versions, 7000);
  ASSERT_FALSE(symbols.empty());

  std::printf("%-26s %6s %6s\n", "degradation", "read", "rate");
  for (const auto& degradation : degradations()) {
    int read = 0, wrong = 0;
    std::mt19937 imageRandom(std::hash<std::string>{}(degradation.name) & 0xFFFFFFFFu);
    std::string failures;
    for (const auto& s : symbols) {
      const GreyImage image = degradation.make(s, imageRandom);
      const auto text = readQr(image, degradation.options);
      if (text == s.request.text) {
        read++;
      } else if (text) {
        wrong++;
        ADD_FAILURE() << degradation.name << ": wrong text from " << s.name() << ": " << *text;
      } else {
        failures += " [" + s.name() + "]";
      }
    }
    const double rate = static_cast<double>(read) / static_cast<double>(symbols.size());
    std::printf("%-26s %3d/%-3zu %5.0f%%%s\n", degradation.name.c_str(), read, symbols.size(), 100 * rate,
                failures.c_str());
    EXPECT_GE(rate, degradation.minimumRate) << degradation.name << " missed:" << failures;
    EXPECT_EQ(wrong, 0) << degradation.name;
  }
}

}  // namespace
}  // namespace Kodrin::Testing
