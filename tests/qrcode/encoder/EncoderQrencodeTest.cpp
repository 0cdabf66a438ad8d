// Our encoder against qrencode, module for module, for texts both encode with one segment in the
// same mode. Both must choose the same version for every text. For most texts they also choose
// the same mask and the symbols are identical. For the rest the masks differ, and only because
// the two rate the penalty rules differently: qrencode scores its masks its own way, and by our
// count (the rules as ISO/IEC 18004 words them) its choices lose mostly on rule 3, the
// finder-like 1011101 pattern. The test shows that the mask is the only difference: redrawn with
// qrencode's mask our symbol is qrencode's symbol exactly, and by our scoring our mask is no
// worse than its.
#include <gtest/gtest.h>

#include "kodrin/common/CharacterSets.h"
#include "kodrin/core/BitMatrix.h"
#include "kodrin/qrcode/decoder/DataMask.h"
#include "kodrin/qrcode/decoder/FormatInformation.h"
#include "kodrin/qrcode/encoder/Encoder.h"
#include "kodrin/qrcode/encoder/MatrixUtil.h"
#include "support/PeerTools.h"

using namespace Kodrin;
using namespace Kodrin::QrCode::Internal;

namespace {

std::string repeat(const std::string& unit, int n) {
  std::string s;
  for (int i = 0; i < n; i++) s += unit;
  return s;
}

// qrencode's modules (-t ASCII draws a dark module as "##"), one string of '0'/'1' per row.
std::vector<std::string> qrencodeModules(const std::string& bytes, char level, const std::string& modeFlag) {
  std::vector<std::string> argv = {"qrencode", "-t", "ASCII", "-m", "0", "-l", std::string(1, level)};
  if (!modeFlag.empty()) argv.push_back(modeFlag);
  const Testing::CommandResult r = Testing::runCommand(argv, bytes);
  if (r.exitCode != 0) throw std::runtime_error("qrencode failed: " + r.err);
  std::vector<std::string> rows(1);
  for (std::size_t i = 0; i < r.out.size();) {
    if (r.out[i] == '\n') {
      rows.emplace_back();
      i++;
    } else {
      rows.back() += r.out[i] == '#' ? '1' : '0';
      i += 2;
    }
  }
  if (rows.back().empty()) rows.pop_back();
  return rows;
}

// The mask a symbol announces in its format information, read as a decoder reads it.
int announcedMask(const std::vector<std::string>& rows) {
  const int size = static_cast<int>(rows.size());
  auto bit = [&](int x, int y) {
    return rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '1' ? 1 : 0;
  };
  int first = 0;
  for (int x = 0; x <= 5; x++) first = (first << 1) | bit(x, 8);
  first = (first << 1) | bit(7, 8);
  first = (first << 1) | bit(8, 8);
  first = (first << 1) | bit(8, 7);
  for (int y = 5; y >= 0; y--) first = (first << 1) | bit(8, y);
  int second = 0;
  for (int y = size - 1; y >= size - 7; y--) second = (second << 1) | bit(8, y);
  for (int x = size - 8; x < size; x++) second = (second << 1) | bit(x, 8);
  const auto info = FormatInformation::decodeFormatInformation(first, second);
  return info ? info->DataMask() : -1;
}

std::vector<std::string> modules(const ByteMatrix& m) {
  std::vector<std::string> rows;
  for (int y = 0; y < m.Height(); y++) {
    std::string row;
    for (int x = 0; x < m.Width(); x++) row += m.get(x, y) == 1 ? '1' : '0';
    rows.push_back(row);
  }
  return rows;
}

// Our symbol with its data cells masked by `mask` instead, format information rewritten.
ByteMatrix remasked(const QRCode& code, int mask) {
  ByteMatrix m = *code.Matrix();
  const BitMatrix function = code.Version()->buildFunctionPattern();
  const DataMask& from = DataMask::forReference(code.MaskPattern());
  const DataMask& to = DataMask::forReference(mask);
  for (int y = 0; y < m.Height(); y++)
    for (int x = 0; x < m.Width(); x++)
      if (!function.get(x, y) && from.isMasked(y, x) != to.isMasked(y, x)) m.set(x, y, m.get(x, y) ^ 1);
  MatrixUtil::embedTypeInfo(*code.ECLevel(), mask, m);
  return m;
}

}  // namespace

TEST(EncoderQrencode, SameVersionAndSymbolsThatDifferOnlyByTheMaskRating) {
  ASSERT_TRUE(Testing::haveProgram("qrencode")) << "qrencode is missing: run scripts/install-deps.sh";
  const std::string latin =
      "Gr\xC3\xBC\xC3\x9F"
      "e aus K\xC3\xB6ln, \xC3\xA7"
      "a va? \xC3\x86r\xC3\xB8 \xC2\xBD ";
  // 日本語の漢字表示
  const std::string kanji =
      "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE"
      "\xE6\xBC\xA2\xE5\xAD\x97\xE8\xA1\xA8\xE7\xA4\xBA";
  const std::string digits = repeat("0123456789", 30);
  const std::string words = repeat("KODRIN QR ", 40);
  const std::string fox = repeat("The quick brown fox jumps over the lazy dog. ", 20);
  const std::string url = "https://example.com/path?x=1";
  struct Case {
    std::string text;
    char level;
    const char* charset;  // ours; qrencode gets the same bytes with -8 (byte) or -k (Kanji)
    int version;
    bool sameMask;
  } cases[] = {
      {"01234567", 'L', "", 1, false},
      {"01234567", 'M', "", 1, true},
      {"01234567", 'Q', "", 1, true},
      {"01234567", 'H', "", 1, false},
      {"HELLO WORLD", 'L', "", 1, true},
      {"HELLO WORLD", 'M', "", 1, true},
      {"HELLO WORLD", 'Q', "", 1, true},
      {"HELLO WORLD", 'H', "", 2, true},
      {"hello world", 'L', "", 1, true},
      {"hello world", 'M', "", 1, false},
      {url, 'L', "", 2, true},
      {url, 'M', "", 3, false},
      {"A", 'L', "", 1, false},
      {"A", 'H', "", 1, true},
      {digits, 'L', "", 6, true},
      {digits, 'M', "", 8, false},
      {digits, 'Q', "", 9, false},
      {digits, 'H', "", 11, false},
      {words, 'L', "", 11, true},
      {words, 'M', "", 12, true},
      {words, 'Q', "", 15, true},
      {words, 'H', "", 17, true},
      {fox, 'L', "", 21, true},
      {fox, 'M', "", 24, true},
      {fox, 'Q', "", 29, false},
      {fox, 'H', "", 34, true},
      {repeat("0123456789", 700), 'L', "", 40, true},
      {repeat("0123456789", 300), 'H', "", 40, true},
      {repeat("a", 2953), 'L', "", 40, true},
      {repeat("a", 1273), 'H', "", 40, true},
      {latin, 'L', "", 2, false},
      {latin, 'M', "", 3, true},
      {latin, 'Q', "", 3, false},
      {latin, 'H', "", 4, false},
      {repeat(latin, 10), 'M', "", 13, false},
      {kanji, 'L', "Shift_JIS", 1, false},
      {kanji, 'M', "Shift_JIS", 1, true},
      {kanji, 'Q', "Shift_JIS", 2, false},
      {kanji, 'H', "Shift_JIS", 2, false},
      {repeat(kanji, 20), 'L', "Shift_JIS", 10, true},
      {repeat(kanji, 20), 'H', "Shift_JIS", 17, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 20) + " (" + std::to_string(c.text.size()) + " bytes) " + c.level);
    EncodeHints hints;
    if (*c.charset) hints.set(EncodeHintType::CHARACTER_SET, std::string(c.charset));
    const ErrorCorrectionLevel& level = *ErrorCorrectionLevel::forOrdinal(std::string("LMQH").find(c.level));
    const QRCode ours = Encoder::encode(c.text, level, &hints);

    std::string bytes = c.text;
    std::string flag;
    if (*ours.Mode() == Mode::BYTE) {
      const auto latin1 = Common::CharacterSets::encode(c.text, "ISO-8859-1");
      bytes.assign(latin1.begin(), latin1.end());
      flag = "-8";
    } else if (*ours.Mode() == Mode::KANJI) {
      const auto sjis = Common::CharacterSets::encode(c.text, "Shift_JIS");
      bytes.assign(sjis.begin(), sjis.end());
      flag = "-k";
    }
    const std::vector<std::string> peer = qrencodeModules(bytes, c.level, flag);

    EXPECT_EQ(ours.Version()->VersionNumber(), c.version);
    ASSERT_EQ(static_cast<int>(peer.size()), ours.Matrix()->Height()) << "the versions differ";
    const int peerMask = announcedMask(peer);
    ASSERT_GE(peerMask, 0);
    if (c.sameMask) {
      EXPECT_EQ(ours.MaskPattern(), peerMask);
      EXPECT_EQ(modules(*ours.Matrix()), peer);
    } else {
      EXPECT_NE(ours.MaskPattern(), peerMask);
      const ByteMatrix asPeer = remasked(ours, peerMask);
      EXPECT_EQ(modules(asPeer), peer);
      EXPECT_LE(Encoder::calculateMaskPenalty(*ours.Matrix()), Encoder::calculateMaskPenalty(asPeer));
    }
  }
}
