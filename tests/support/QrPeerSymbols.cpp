// Peer-made QR Code symbols as module grids.
#include "support/QrPeerSymbols.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <stdexcept>

#include "kodrin/common/CharacterSets.h"
#include "kodrin/core/ErrorCorrectionLevel.h"
#include "kodrin/qrcode/decoder/Mode.h"
#include "kodrin/qrcode/decoder/Version.h"
#include "support/PeerTools.h"

namespace Kodrin::Testing {

namespace {

using QrCode::Internal::ErrorCorrectionLevel;
using QrCode::Internal::Mode;
using QrCode::Internal::Version;

// Every Python peer, both in making symbols and in the checks in havePeer, runs this interpreter
// by its absolute path, so segno and qrcode must be installed for this interpreter.
constexpr const char* PYTHON = "/usr/bin/python3";  // the system interpreter that has segno

// Any letter other than 'L', 'M' or 'Q' maps to H, so a mistyped level gives an H symbol rather
// than an error.
const ErrorCorrectionLevel& levelOf(char level) {
  switch (level) {
    case 'L':
      return *ErrorCorrectionLevel::L;
    case 'M':
      return *ErrorCorrectionLevel::M;
    case 'Q':
      return *ErrorCorrectionLevel::Q;
    default:
      return *ErrorCorrectionLevel::H;
  }
}

// Rows of '0'/'1' (or '#'/' ' pairs) into a square grid; nullopt when the rows are not square.
std::optional<BitMatrix> gridOf(const std::vector<std::string>& rows) {
  // Fewer than 21 rows, the side of a version 1 symbol, gives nullopt, and so does any row shorter
  // than the row count. Characters past the n-th in a row are ignored, and anything but '1' is a
  // light module.
  const int n = static_cast<int>(rows.size());
  if (n < 21) return std::nullopt;
  BitMatrix m(n);
  for (int y = 0; y < n; ++y) {
    if (static_cast<int>(rows[static_cast<std::size_t>(y)].size()) < n) return std::nullopt;
    for (int x = 0; x < n; ++x)
      if (rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '1') m.set(x, y);
  }
  return m;
}

// The text's bytes in a character set qrencode takes as raw input.
std::string encodedAs(const std::string& text, const char* charset) {
  // A character with no mapping in the charset makes tryEncode return nothing, and that becomes an
  // exception which escapes makeQrSymbols instead of a nullopt answer.
  auto bytes = Common::CharacterSets::tryEncode(text, charset);
  if (!bytes) throw std::runtime_error(std::string("not ") + charset + ": " + text);
  return {bytes->begin(), bytes->end()};
}

// qrencode prints ASCII art with no margin at the fixed version. "-8" makes it take the input as
// 8-bit data and "-k" as Shift_JIS kanji. A nonzero exit, such as for text too long for the
// version, gives nullopt.
std::optional<BitMatrix> qrencodeSymbol(const QrRequest& r) {
  std::vector<std::string> argv = {
      "qrencode", "-t", "ASCII", "-m", "0", "-l", std::string(1, r.level), "-v", std::to_string(r.version),
      "-o",       "-"};
  // Numeric and alphanumeric texts are passed as they are, and qrencode picks the segment modes
  // itself.
  std::string input = r.text;
  switch (r.content) {
    case QrContent::Latin1:
      input = encodedAs(r.text, "ISO-8859-1");
      argv.push_back("-8");
      break;
    case QrContent::Utf8:
      argv.push_back("-8");
      break;
    case QrContent::Kanji:
      input = encodedAs(r.text, "Shift_JIS");
      argv.push_back("-k");
      break;
    case QrContent::Utf8Eci:
      return std::nullopt;  // qrencode writes no ECI
    default:
      break;
  }
  // The text goes in on stdin and, with "-o -", the art comes back on stdout.
  const CommandResult result = runCommand(argv, input);
  if (result.exitCode != 0) return std::nullopt;
  // "##" is a dark module, "  " a light one.
  std::vector<std::string> rows;
  std::stringstream lines(result.out);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    std::string bits;
    // Each module is two characters wide, so only every other character is read. For example, "##
    // ##" becomes "101".
    for (std::size_t i = 0; i < line.size(); i += 2) bits += line[i] == '#' ? '1' : '0';
    rows.push_back(bits);
  }
  return gridOf(rows);
}

std::optional<BitMatrix> zintSymbol(const QrRequest& r) {
  // The --secure values 1 to 4 follow the order L, M, Q, H, and any other letter falls to 4, as in
  // levelOf.
  const int secure = r.level == 'L' ? 1 : r.level == 'M' ? 2 : r.level == 'Q' ? 3 : 4;
  std::vector<std::string> args = {"--vers=" + std::to_string(r.version),
                                   "--secure=" + std::to_string(secure)};
  if (r.content == QrContent::Utf8Eci) args.push_back("--eci=26");
  if (r.content == QrContent::Utf8) args.push_back("--binary");
  std::vector<std::string> rows;
  try {
    // zintDump signals any failure by throwing runtime_error, and that failure becomes a refused
    // symbol.
    rows = zintDump("58", r.text, args);
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
  // Each row is cut to the number of rows, so a dump wider than it is tall is trimmed to a square.
  // Rows that are too short stay short and make gridOf fail.
  for (auto& row : rows) row.resize(std::min(row.size(), rows.size()));
  return gridOf(rows);
}

// The Python string literal of UTF-8 text (every character as a \U escape).
std::string pythonLiteral(const std::string& text) {
  // Decodes UTF-8 from the lead byte. A lead byte of at least 0xF0 starts a four-byte sequence, at
  // least 0xE0 a three-byte one, at least 0xC0 a two-byte one, and anything lower stands alone.
  // The lead's payload is masked with 0x3F >> extra. For example, "€" is E2 82 AC: cp starts at
  // 0x2, becomes 0x82 and then 0x20AC, and is written as \U000020AC. Because every character is
  // escaped, quotes or backslashes in the text cannot end the literal.
  std::string out = "'";
  std::size_t i = 0;
  while (i < text.size()) {
    unsigned c = static_cast<unsigned char>(text[i]);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    unsigned cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < text.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += static_cast<std::size_t>(extra) + 1;
    char buf[16];
    std::snprintf(buf, sizeof buf, "\\U%08X", cp);
    out += buf;
  }
  return out + "'";
}

std::vector<std::optional<BitMatrix>> segnoSymbols(const std::vector<const QrRequest*>& requests) {
  // show() prints one block per call: rows of 0/1 and then an empty line, or "FAIL" and then an
  // empty line when segno raises. Blocks therefore come out in request order.
  std::string script =
      "import segno\n"
      "def show(kw):\n"
      "    try:\n"
      "        q = segno.make_qr(**kw)\n"
      "    except Exception:\n"
      "        print('FAIL'); print(); return\n"
      "    for row in q.matrix: print(''.join('1' if b else '0' for b in row))\n"
      "    print()\n";
  for (const QrRequest* r : requests) {
    std::string kw = "content=" + pythonLiteral(r->text) + ", error='" + std::string(1, r->level) +
                     "', version=" + std::to_string(r->version) + ", boost_error=False";
    switch (r->content) {
      case QrContent::Numeric:
        kw += ", mode='numeric'";
        break;
      case QrContent::Alphanumeric:
        kw += ", mode='alphanumeric'";
        break;
      case QrContent::Latin1:
        kw += ", mode='byte', encoding='iso-8859-1'";
        break;
      case QrContent::Utf8:
        kw += ", mode='byte', encoding='utf-8'";
        break;
      case QrContent::Utf8Eci:
        kw += ", mode='byte', encoding='utf-8', eci=True";
        break;
      case QrContent::Kanji:
        kw += ", mode='kanji'";
        break;
    }
    script += "show(dict(" + kw + "))\n";
  }
  // The whole batch runs in one interpreter, with the script read from stdin. A nonzero exit
  // throws, while a refusal of a single request only gives that request nullopt.
  const CommandResult result = runCommand({PYTHON, "-"}, script);
  if (result.exitCode != 0) throw std::runtime_error("segno failed: " + result.err);
  std::vector<std::optional<BitMatrix>> out;
  std::stringstream lines(result.out);
  std::string line;
  std::vector<std::string> rows;
  bool failed = false;
  while (std::getline(lines, line)) {
    if (line.empty()) {
      // An empty line closes a block. A FAIL block gives nullopt, and any other block goes through
      // gridOf.
      out.push_back(failed ? std::nullopt : gridOf(rows));
      rows.clear();
      failed = false;
    } else if (line == "FAIL") {
      failed = true;
    } else {
      rows.push_back(line);
    }
  }
  // Pads with nullopt, or drops extra blocks, so that out[i] always answers requests[i].
  out.resize(requests.size());
  return out;
}

// Same block protocol as segno. make(fit=False) keeps the requested version, border=0 leaves out
// the quiet zone, and show() encodes the str to UTF-8 bytes before building QRData.
std::vector<std::optional<BitMatrix>> pythonQrcodeSymbols(const std::vector<const QrRequest*>& requests) {
  std::string script =
      "import qrcode, qrcode.util\n"
      "LEVELS = {'L': qrcode.constants.ERROR_CORRECT_L, 'M': qrcode.constants.ERROR_CORRECT_M,\n"
      "          'Q': qrcode.constants.ERROR_CORRECT_Q, 'H': qrcode.constants.ERROR_CORRECT_H}\n"
      "def show(text, version, level, mode):\n"
      "    try:\n"
      "        q = qrcode.QRCode(version=version, error_correction=LEVELS[level], border=0)\n"
      "        q.add_data(qrcode.util.QRData(text.encode('utf-8'), mode=mode))\n"
      "        q.make(fit=False)\n"
      "        rows = q.get_matrix()\n"
      "    except Exception:\n"
      "        print('FAIL'); print(); return\n"
      "    for row in rows: print(''.join('1' if b else '0' for b in row))\n"
      "    print()\n";
  for (const QrRequest* r : requests) {
    // Byte mode for everything but digits and the alphanumeric set; no ECI, so UTF-8 text is
    // only what a reader guesses it to be.
    const char* mode = r->content == QrContent::Numeric        ? "qrcode.util.MODE_NUMBER"
                       : r->content == QrContent::Alphanumeric ? "qrcode.util.MODE_ALPHA_NUM"
                                                               : "qrcode.util.MODE_8BIT_BYTE";
    script += "show(" + pythonLiteral(r->text) + ", " + std::to_string(r->version) + ", '" +
              std::string(1, r->level) + "', " + mode + ")\n";
  }
  const CommandResult result = runCommand({PYTHON, "-"}, script);
  if (result.exitCode != 0) throw std::runtime_error("python-qrcode failed: " + result.err);
  std::vector<std::optional<BitMatrix>> out;
  std::stringstream lines(result.out);
  std::string line;
  std::vector<std::string> rows;
  bool failed = false;
  while (std::getline(lines, line)) {
    if (line.empty()) {
      out.push_back(failed ? std::nullopt : gridOf(rows));
      rows.clear();
      failed = false;
    } else if (line == "FAIL") {
      failed = true;
    } else {
      rows.push_back(line);
    }
  }
  out.resize(requests.size());
  return out;
}

// bwip-js chooses the modes itself; a symbol of another version than asked for is refused.
std::vector<std::optional<BitMatrix>> bwipSymbols(const std::vector<const QrRequest*>& requests) {
  // bwip-js gets only the text, version and level; the modes are its own choice.
  std::vector<BwipJob> jobs;
  for (const QrRequest* r : requests)
    jobs.push_back({"qrcode",
                    r->text,
                    {{"version", std::to_string(r->version)}, {"eclevel", std::string(1, r->level)}},
                    1});
  // images[i] belongs to jobs[i]; an image that is missing leaves that request nullopt.
  const auto images = bwipRenderAll(jobs);
  std::vector<std::optional<BitMatrix>> out(requests.size());
  for (std::size_t i = 0; i < requests.size(); ++i) {
    const auto& image = images[i];
    // A symbol has 4·version+17 modules per side (21 for version 1, 177 for version 40). An image
    // of any other size, such as a different version or more than one pixel per module, is
    // refused.
    const int n = 4 * requests[i]->version + 17;
    if (!image || image->width != n || image->height != n) continue;
    BitMatrix m(n);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x)
        if (image->pixels[static_cast<std::size_t>(y * n + x)] < 128) m.set(x, y);
    out[i] = std::move(m);
  }
  return out;
}

// Data bits left for one segment's payload: capacity less mode indicator and count field.
int payloadBits(const Mode& mode, int version, char level) {
  // Data codewords are the total minus the EC codewords of the level. From their bits come off the
  // 4-bit mode indicator and the count field, whose width depends on the version. For example,
  // version 1-M has 26 − 10 = 16 codewords, which is 128 bits; with numeric mode's 10-bit count
  // that leaves 114 bits.
  const Version& v = Version::getVersionForNumber(version);
  const int dataCodewords = v.TotalCodewords() - v.getECBlocksForLevel(levelOf(level)).TotalECCodewords();
  return dataCodewords * 8 - 4 - mode.getCharacterCountBits(v);
}

}  // namespace

const char* toString(QrContent content) {
  switch (content) {
    case QrContent::Numeric:
      return "numeric";
    case QrContent::Alphanumeric:
      return "alphanumeric";
    case QrContent::Latin1:
      return "latin1";
    case QrContent::Utf8:
      return "utf8";
    case QrContent::Utf8Eci:
      return "utf8+eci";
    case QrContent::Kanji:
      return "kanji";
  }
  // Reached only for a value outside the enumerators.
  return "?";
}

const char* toString(QrPeer peer) {
  switch (peer) {
    case QrPeer::Qrencode:
      return "qrencode";
    case QrPeer::Zint:
      return "zint";
    case QrPeer::Segno:
      return "segno";
    case QrPeer::PythonQrcode:
      return "python-qrcode";
    case QrPeer::Bwip:
      return "bwip-js";
  }
  return "?";
}

// Missing Python modules are reported as a test failure with a hint, while a missing qrencode,
// zint or node only returns false.
bool havePeer(QrPeer peer) {
  switch (peer) {
    case QrPeer::Qrencode:
      return haveProgram("qrencode");
    case QrPeer::Zint:
      return haveProgram("zint");
    case QrPeer::Segno:
      if (runCommand({PYTHON, "-c", "import segno"}).exitCode == 0) return true;
      ADD_FAILURE() << "the Python module segno is not installed; run scripts/install-deps.sh";
      return false;
    case QrPeer::PythonQrcode:
      if (runCommand({PYTHON, "-c", "import qrcode"}).exitCode == 0) return true;
      ADD_FAILURE() << "the Python module qrcode is not installed; run scripts/install-deps.sh";
      return false;
    case QrPeer::Bwip:
      return haveProgram("node");  // bwipRenderAll fails loudly when bwip-js itself is missing
  }
  return false;
}

// qrencode and zint run at once, one process per request. Requests for the other peers are
// collected as pointers, with their original index, and each peer runs once for all of them. The
// answers are then written back to their indices, so out lines up with requests whichever peer
// made each symbol.
std::vector<std::optional<BitMatrix>> makeQrSymbols(const std::vector<QrRequest>& requests) {
  std::vector<std::optional<BitMatrix>> out(requests.size());
  // The batched peers: their requests and where each answer goes.
  struct Batch {
    QrPeer peer;
    std::vector<std::optional<BitMatrix>> (*make)(const std::vector<const QrRequest*>&);
    std::vector<const QrRequest*> requests;
    std::vector<std::size_t> index;
  };
  Batch batches[] = {{QrPeer::Segno, segnoSymbols, {}, {}},
                     {QrPeer::PythonQrcode, pythonQrcodeSymbols, {}, {}},
                     {QrPeer::Bwip, bwipSymbols, {}, {}}};
  for (std::size_t i = 0; i < requests.size(); ++i) {
    const QrRequest& r = requests[i];
    if (r.peer == QrPeer::Qrencode) out[i] = qrencodeSymbol(r);
    if (r.peer == QrPeer::Zint) out[i] = zintSymbol(r);
    for (auto& batch : batches)
      if (r.peer == batch.peer) {
        batch.requests.push_back(&r);
        batch.index.push_back(i);
      }
  }
  for (auto& batch : batches) {
    // An empty batch is skipped, so no interpreter or node process is started for it.
    if (batch.requests.empty()) continue;
    auto made = batch.make(batch.requests);
    for (std::size_t k = 0; k < batch.requests.size(); ++k) out[batch.index[k]] = std::move(made[k]);
  }
  return out;
}

std::string qrText(QrContent content, int version, char level, double fill, std::uint32_t seed) {
  // The same seed and arguments always give the same text.
  std::mt19937 random(seed);
  // Draws one whole alphabet entry, which may be several UTF-8 bytes, by taking the generator's
  // output modulo the alphabet size.
  auto pick = [&](const std::vector<std::string>& alphabet) { return alphabet[random() % alphabet.size()]; };
  std::string text;
  switch (content) {
    case QrContent::Numeric: {
      // Numeric mode packs 3 digits into 10 bits, so the count is bits·fill·3/10. For example,
      // version 1-M at fill 1 gives 114·3/10 = 34.2, which is 34 digits.
      const int n = std::max(1, static_cast<int>(payloadBits(Mode::NUMERIC, version, level) * fill * 3 / 10));
      for (int i = 0; i < n; ++i) text += static_cast<char>('0' + random() % 10);
      break;
    }
    case QrContent::Alphanumeric: {
      static const std::string chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
      const int n =
          std::max(1, static_cast<int>(payloadBits(Mode::ALPHANUMERIC, version, level) * fill * 2 / 11));
      for (int i = 0; i < n; ++i) text += chars[random() % chars.size()];
      break;
    }
    case QrContent::Latin1: {
      // Always one "ü" (0xFC as a byte: neither UTF-8 nor Shift_JIS), then words.
      static const std::vector<std::string> alphabet = {"a", "e", "i", "o", "n", "r", "s", "t",
                                                        " ", "é", "ß", "ö", "ñ", "ç", "A", "Z",
                                                        ".", ",", "-", "7", "à", "ø", "«", "»"};
      // Counts Latin-1 bytes, one per entry, even though the UTF-8 text is longer. The integer
      // division by 8 comes before fill, and the leading "ü" counts as the first of n.
      const int n = std::max(2, static_cast<int>(payloadBits(Mode::BYTE, version, level) / 8 * fill));
      text = "ü";
      for (int i = 1; i < n; ++i) text += pick(alphabet);
      break;
    }
    case QrContent::Utf8:
    case QrContent::Utf8Eci: {
      // Mostly ASCII with two-, three- and four-byte characters; counted in bytes.
      static const std::vector<std::string> alphabet = {"a", "b", "c", " ",  "x", "Ω", "é",
                                                        "Ж", "→", "€", "中", "😀", "7", "-"};
      // n is in UTF-8 bytes, and the ECI variant has 2 bytes taken off for its header. The minimum
      // of 4 keeps room for the leading three-byte "€".
      const int n = std::max(4, static_cast<int>(payloadBits(Mode::BYTE, version, level) / 8 * fill) -
                                    (content == QrContent::Utf8Eci ? 2 : 0));
      text = "€";
      while (static_cast<int>(text.size()) + 4 <= n) text += pick(alphabet);
      break;
    }
    case QrContent::Kanji: {
      static const std::vector<std::string> alphabet = {"漢", "字", "日", "本", "語", "東", "京",
                                                        "大", "阪", "学", "生", "先", "あ", "い",
                                                        "う", "カ", "キ", "ー", "。", "、"};
      // Kanji mode takes 13 bits per character.
      const int n = std::max(1, static_cast<int>(payloadBits(Mode::KANJI, version, level) * fill / 13));
      for (int i = 0; i < n; ++i) text += pick(alphabet);
      break;
    }
  }
  return text;
}

}  // namespace Kodrin::Testing
