// Symbols from our QR Code writer read by zbar, an independent reader: every mode at every level
// over a spread of versions from 1 to 40 (each text as long as its version holds), the ECIs zbar
// honours, and renderings degraded by rotation, perspective, blur, noise and low contrast.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "kodrin/common/CharacterSets.h"
#include "kodrin/core/Utf8.h"
#include "kodrin/qrcode/QRCodeWriter.h"
#include "kodrin/qrcode/encoder/Encoder.h"
#include "support/ImageDegradation.h"
#include "support/PeerTools.h"

using namespace Kodrin;
using namespace Kodrin::Testing;
using Kodrin::QrCode::QRCodeWriter;
using Kodrin::QrCode::Internal::Encoder;
using Kodrin::QrCode::Internal::ErrorCorrectionLevel;
using Kodrin::QrCode::Internal::Mode;
using Kodrin::QrCode::Internal::Version;

namespace {

struct ModeCase {
  const char* name;
  const Mode& mode;
  const char* charset;                // CHARACTER_SET hint, "" for none
  std::vector<std::string> alphabet;  // characters the text is drawn from (UTF-8)
};

// zbar's XML report carries text in CDATA sections, so no alphabet holds ']' or '>'.
const std::vector<ModeCase>& modeCases() {
  static const std::vector<ModeCase> cases = [] {
    auto split = [](const std::string& utf8) {
      std::vector<std::string> chars;
      for (char32_t cp : toCodePoints(utf8)) {
        std::string s;
        appendUtf8(s, cp);
        chars.push_back(s);
      }
      return chars;
    };
    return std::vector<ModeCase>{
        {"numeric", Mode::NUMERIC, "", split("0123456789")},
        {"alphanumeric", Mode::ALPHANUMERIC, "", split("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:")},
        // No ECI: zbar guesses the character set of byte mode, and the guess lands on ISO-8859-1
        // only when the bytes are not also valid Shift_JIS; 'ü' (0xFC) and 'þ' (0xFE) never are.
        {"byte ISO-8859-1", Mode::BYTE, "",
         split("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ,.;:!?()@#&\xC3\xBC\xC3\xBE")},
        {"byte UTF-8 with ECI", Mode::BYTE, "UTF-8",
         split("aZ09 .\xC3\xA9\xC3\x9F\xCE\xA9\xCF\x80\xD0\xB6\xD0\xAF\xE6\x97\xA5\xE4\xB8\xAD\xED\x95\x9C"
               "\xE2\x82\xAC\xF0\x9F\x98\x80\xF0\x9F\x9A\x80")},  // é ß Ω π ж Я 日 中 한 € 😀 🚀
        {"Kanji with Shift_JIS", Mode::KANJI, "Shift_JIS",
         split(
             "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\xBC\xA2\xE5\xAD\x97\xE8\xA1\xA8\xE7\xA4\xBA\xE7\x82"
             "\xB9"
             "\xE6\x9D\xB1\xE4\xBA\xAC\xE5\xA4\xA7\xE9\x98\xAA\xE5\xB1\xB1\xE5\xB7\x9D\xE7\x94\xB0\xE4\xB8"
             "\xAD"
             "\xE4\xBA\xBA\xE5\x90\x8D\xE5\x89\x8D\xE6\x99\x82\xE9\x96\x93\xE5\xB9\xB4\xE6\x9C\x88\xE7\x81"
             "\xAB"
             "\xE6\xB0\xB4\xE6\x9C\xA8\xE9\x87\x91\xE5\x9C\x9F\xE8\x8C\x97")},  // 日本語漢字表示点東京大阪...茗
    };
  }();
  return cases;
}

// The data bits of `text` in `mode`: the size of the segment the encoder writes.
std::int64_t dataBits(const ModeCase& m, const std::string& text) {
  if (m.mode == Mode::NUMERIC) return 10 * (text.size() / 3) + std::array<int, 3>{0, 4, 7}[text.size() % 3];
  if (m.mode == Mode::ALPHANUMERIC) return 11 * (text.size() / 2) + 6 * (text.size() % 2);
  if (m.mode == Mode::KANJI) return 13 * static_cast<std::int64_t>(toCodePoints(text).size());
  const std::string charset = *m.charset ? m.charset : "ISO-8859-1";
  const std::int64_t eci = *m.charset ? 12 : 0;
  return eci + 8 * static_cast<std::int64_t>(Common::CharacterSets::encode(text, charset).size());
}

// The longest text drawn from the mode's alphabet that still fits `version` at `level`.
std::string fullText(const ModeCase& m, const Version& version, const ErrorCorrectionLevel& level,
                     std::uint32_t seed) {
  const std::int64_t capacity =
      8 * static_cast<std::int64_t>(version.TotalCodewords() -
                                    version.getECBlocksForLevel(level).TotalECCodewords());
  const std::int64_t header = 4 + m.mode.getCharacterCountBits(version);
  std::mt19937 random(seed);
  std::string text;
  for (;;) {
    const std::string next = text + m.alphabet[random() % m.alphabet.size()];
    if (header + dataBits(m, next) > capacity) {
      // A long character may not fit where a one-byte character still would; stop anyway.
      return text;
    }
    text = next;
  }
}

EncodeHints hintsFor(const char* charset, const ErrorCorrectionLevel& level) {
  EncodeHints hints;
  if (*charset) hints.set(EncodeHintType::CHARACTER_SET, std::string(charset));
  hints.set(EncodeHintType::ERROR_CORRECTION, ErrorCorrectionLevel::forOrdinal(level.Ordinal()));
  return hints;
}

// What zbar reads in each image. zbar's batch (XML) report mangles text beyond ASCII, so images
// whose expected text is not ASCII are read one zbarimg run each, in raw mode.
std::vector<std::vector<std::string>> zbarReadImages(const std::vector<GreyImage>& images,
                                                     const std::vector<std::string>& expected) {
  auto isAscii = [](const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  };
  std::vector<GreyImage> batch;
  std::vector<std::size_t> batchIndex;
  std::vector<std::vector<std::string>> read(images.size());
  for (std::size_t i = 0; i < images.size(); i++) {
    if (isAscii(expected[i])) {
      batch.push_back(images[i]);
      batchIndex.push_back(i);
    } else {
      read[i] = zbarRead(images[i]);
    }
  }
  const auto batchRead = zbarReadAll(batch);
  for (std::size_t j = 0; j < batch.size(); j++) read[batchIndex[j]] = batchRead[j];
  return read;
}

// Expects zbar to read expected[i] exactly, and only that, in images[i]; prints the tally.
void expectZbarReadsBack(const std::string& name, const std::vector<GreyImage>& images,
                         const std::vector<std::string>& expected, const std::vector<std::string>& labels) {
  const auto read = zbarReadImages(images, expected);
  int ok = 0;
  for (std::size_t i = 0; i < images.size(); i++) {
    EXPECT_EQ(read[i], std::vector<std::string>{expected[i]}) << labels[i];
    ok += read[i] == std::vector<std::string>{expected[i]} ? 1 : 0;
  }
  std::printf("[zbar] %s: %d of %zu read back exactly\n", name.c_str(), ok, images.size());
}

GreyImage draw(const std::string& text, const EncodeHints& hints, int scale) {
  const BitMatrix m = QRCodeWriter().encode(text, BarcodeFormat::QR_CODE, 0, 0, &hints);
  return renderMatrix(m, scale);
}

}  // namespace

TEST(QRCodeWriterPeer, ZbarReadsEveryModeAndLevelOverVersionsOneToForty) {
  ASSERT_TRUE(haveProgram("zbarimg")) << "zbarimg is missing: run scripts/install-deps.sh";
  const int versions[] = {1, 7, 10, 27, 40};
  std::vector<GreyImage> images;
  std::vector<std::string> texts;
  std::vector<std::string> labels;
  for (std::size_t mi = 0; mi < modeCases().size(); mi++) {
    const ModeCase& m = modeCases()[mi];
    for (std::size_t vi = 0; vi < std::size(versions); vi++) {
      // Five versions per mode cycle through the four levels, starting at a different level for
      // each mode, so every mode meets every level and every level meets versions 1 and 40.
      const auto& level = *ErrorCorrectionLevel::forOrdinal(static_cast<int>((mi + vi) % 4));
      const Version& version = Version::getVersionForNumber(versions[vi]);
      const std::string text = fullText(m, version, level, static_cast<std::uint32_t>(mi * 100 + vi));
      const EncodeHints hints = hintsFor(m.charset, level);
      const auto code = Encoder::encode(text, level, &hints);
      const std::string label =
          std::string(m.name) + " " + level.Name() + " v" + std::to_string(versions[vi]);
      ASSERT_EQ(code.Mode()->Name(), m.mode.Name()) << label;
      ASSERT_EQ(code.Version()->VersionNumber(), versions[vi]) << label;
      images.push_back(draw(text, hints, 3));
      texts.push_back(text);
      labels.push_back(label);
    }
  }
  expectZbarReadsBack("QR Code modes x levels x versions", images, texts, labels);
}

// zbar honours the ECIs of ISO-8859-1..16, Shift_JIS, UTF-8 and US-ASCII. It ignores the
// announcements of windows-125x (21-24), UTF-16BE (25), Big5, GB18030 and EUC-KR (28-30) and
// guesses instead, so those are checked at the bit level only (EncoderTest).
TEST(QRCodeWriterPeer, ZbarReadsTheCharacterSetsTheECIAnnounces) {
  ASSERT_TRUE(haveProgram("zbarimg")) << "zbarimg is missing: run scripts/install-deps.sh";
  struct Case {
    std::string text;
    const char* charset;
  } cases[] = {
      // Without its ECI zbar would take these ISO-8859-1 bytes for Shift_JIS.
      {"na\xC3\xAFve fa\xC3\xA7"
       "ade \xC3\x80\xC3\x81\xC3\x82",
       "iso-8859-1"},
      {"\xC4\x84\xC4\x85 \xC4\x8C\xC4\x8D \xC5\xAA\xC5\xAB", "ISO-8859-4"},
      {"\xC4\xA6\xC4\xA7 \xC4\x9C\xC4\x9D", "ISO-8859-3"},
      {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", "ISO-8859-5"},  // Привет
      {"\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1", "ISO-8859-7"},          // Ωμέγα
      {"\xE2\x82\xAC 20, \xC5\x93uvre", "ISO-8859-15"},                    // € 20, œuvre
      {"\xE6\x97\xA5\xE6\x9C\xAC abc", "Shift_JIS"},                       // byte mode, ECI 20
      {"plain ASCII", "US-ASCII"},
      {"\xF0\x9F\x98\x80 UTF-8", "UTF-8"},
  };
  std::vector<GreyImage> images;
  std::vector<std::string> texts;
  std::vector<std::string> labels;
  for (const auto& c : cases) {
    images.push_back(draw(c.text, hintsFor(c.charset, *ErrorCorrectionLevel::M), 3));
    texts.push_back(c.text);
    labels.push_back(c.charset);
  }
  expectZbarReadsBack("QR Code character sets with their ECI", images, texts, labels);
}

TEST(QRCodeWriterPeer, ZbarReadsDegradedRenderings) {
  ASSERT_TRUE(haveProgram("zbarimg")) << "zbarimg is missing: run scripts/install-deps.sh";
  struct Symbol {
    std::string text;
    const char* charset;
    char level;
  } symbols[] = {
      {"https://example.com/kodrin?q=degraded", "", 'M'},
      {std::string(120, '7') + "0123456789", "", 'Q'},
      {"Gr\xC3\xBC\xC3\x9F"
       "e \xE2\x80\x94 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80 UTF-8 text for a larger symbol",
       "UTF-8", 'H'},
      {"\xE6\x9D\xB1\xE4\xBA\xAC\xE5\xA4\xA7\xE9\x98\xAA\xE5\xB1\xB1\xE5\xB7\x9D", "Shift_JIS", 'L'},
  };
  struct Degradation {
    const char* name;
    GreyImage (*apply)(const GreyImage&);
  } degradations[] = {
      {"rotated 17 degrees", [](const GreyImage& g) { return rotateImage(g, 17); }},
      {"rotated 45 degrees", [](const GreyImage& g) { return rotateImage(g, 45); }},
      {"rotated 200 degrees", [](const GreyImage& g) { return rotateImage(g, 200); }},
      {"perspective",
       [](const GreyImage& g) {
         const double w = g.width, h = g.height;
         return warpImage(g,
                          {Point2{0.12 * w, 0.05 * h}, Point2{1.0 * w, 0.15 * h}, Point2{0.92 * w, 1.05 * h},
                           Point2{0.02 * w, 0.9 * h}},
                          static_cast<int>(1.1 * w), static_cast<int>(1.1 * h));
       }},
      {"box blur", [](const GreyImage& g) { return boxBlur(g, 1); }},
      {"noise +-60", [](const GreyImage& g) { return addNoise(g, 60, 7); }},
      {"low contrast 100..160", [](const GreyImage& g) { return compressContrast(g, 100, 160); }},
      {"blur, noise and rotation",
       [](const GreyImage& g) { return rotateImage(addNoise(boxBlur(g, 1), 30, 11), 8); }},
  };
  std::vector<GreyImage> images;
  std::vector<std::string> expected;
  std::vector<std::string> labels;
  for (const auto& s : symbols) {
    const auto& level =
        *ErrorCorrectionLevel::forOrdinal(static_cast<int>(std::string("LMQH").find(s.level)));
    const GreyImage clean = draw(s.text, hintsFor(s.charset, level), 4);
    for (const auto& d : degradations) {
      images.push_back(d.apply(clean));
      expected.push_back(s.text);
      labels.push_back(std::string(d.name) + ": " + s.text.substr(0, 16));
    }
  }
  expectZbarReadsBack("QR Code degraded renderings", images, expected, labels);
}
