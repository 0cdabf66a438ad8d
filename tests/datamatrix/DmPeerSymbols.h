// Data Matrix symbols made by the independent encoders (dmtxwrite, zint, bwip-js) as module grids,
// every size and encodation, with texts sized to the symbol. Made once per test program.
#pragma once

#include <cctype>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "datamatrix/DmTestSupport.h"
#include "kodrin/datamatrix/decoder/Version.h"
#include "support/ImageOps.h"

namespace Kodrin::Testing {

// One symbol made by a peer tool. name() joins peer, size and kind, so peer "zint", 10 rows, 10
// columns and kind "auto" give "zint 10x10 auto".
struct DmPeerSymbol {
  std::string peer;  // "dmtxwrite", "zint", "bwip-js"
  std::string kind;  // encodation or content kind
  int rows = 0;
  int columns = 0;
  std::string text;      // the bytes a reader must return
  // Replaced by the grid read back from the peer's output once the peer has run.
  BitMatrix modules{1};  // set = dark, no quiet zone
  std::string name() const {
    return peer + " " + std::to_string(rows) + "x" + std::to_string(columns) + " " + kind;
  }
};

// A text of `kind` ('a' mixed ASCII, 'c' upper case and digits, 't' lower case and digits, 'x'
// the X12 set, 'e' the EDIFACT set, '8' any bytes) that fills a good part of `capacity` data
// codewords in that encodation.
inline std::string dmText(char kind, int capacity, std::uint32_t seed) {
  // Seeded generator, so the same kind, capacity and seed always give the same text.
  std::mt19937 random(seed);
  auto pick = [&](const std::string& set, int n) {
    std::string s;
    for (int i = 0; i < n; i++) s += set[random() % set.size()];
    return s;
  };
  switch (kind) {
    case 'c':
      // Length is 5/4 characters per data codeword, less 3, and at least 1. This stays under the
      // 3:2 packing of C40, Text and X12. For example, capacity 3 gives 3*5/4-3 = 0, raised to 1;
      // capacity 36 gives 42.
      return pick("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ", std::max(1, capacity * 5 / 4 - 3));
    case 't':
      return pick("abcdefghijklmnopqrstuvwxyz0123456789 ", std::max(1, capacity * 5 / 4 - 3));
    case 'x':
      return pick("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 *>\r", std::max(1, capacity * 5 / 4 - 3));
    case 'e':
      // EDIFACT packs four characters into three codewords, so 6/5 per codeword, less 3, stays
      // under that.
      return pick("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 :;<=>?@[\\]^!#$%&()*+,-./",
                  std::max(1, capacity * 6 / 5 - 3));
    case '8': {
      std::string s;
      // Every byte value from 0 to 255 can appear. Four codewords are left free, so capacity 8
      // gives 4 bytes.
      for (int i = 0; i < std::max(1, capacity - 4); i++) s += static_cast<char>(random() % 256);
      return s;
    }
    default:
      // Mixed ASCII takes at least one codeword per character except digit pairs, hence 3/4 per
      // codeword.
      return pick("Hello World 123, abc XYZ! ?", std::max(1, capacity * 3 / 4));
  }
}

// The module grid of a peer's image drawn at one pixel per module inside a light margin of
// `margin` pixels.
inline BitMatrix modulesOf(const GreyImage& image, int margin) {
  // The image must be one pixel per module. A 12x12 symbol with margin 2 is a 16x16 image. Pixels
  // darker than 128 are set.
  BitMatrix m(image.width - 2 * margin, image.height - 2 * margin);
  for (int y = 0; y < m.Height(); y++)
    for (int x = 0; x < m.Width(); x++)
      if (image.pixels[static_cast<std::size_t>((y + margin) * image.width + x + margin)] < 128) m.set(x, y);
  return m;
}

// For each version and kind, writes the text to a file and queues one dmtxwrite command. All
// commands run in batches, then the PNGs are read back. The margin of 2 given to modulesOf must
// match the "-m 2" passed to the tool.
inline std::vector<DmPeerSymbol> makeDmtxwriteSymbols(const std::string& kinds = "actxe8") {
  if (!haveProgram("dmtxwrite")) throw std::runtime_error("dmtxwrite is not installed (dmtx-utils)");
  std::vector<DmPeerSymbol> symbols;
  TempDir dir;
  std::vector<std::string> commands;
  int n = 0;
  for (const auto& v : DataMatrix::Internal::Version::Versions()) {
    for (char kind : kinds) {
      DmPeerSymbol s;
      s.peer = "dmtxwrite";
      s.kind = std::string("-e ") + kind;
      s.rows = v.getSymbolSizeRows();
      s.columns = v.getSymbolSizeColumns();
      // Seed n*31+5 differs for each symbol, so every text is reproducible.
      s.text = dmText(kind, v.getECBlocks().TotalDataCodewords(), static_cast<std::uint32_t>(n * 31 + 5));
      const auto in = dir.file("t" + std::to_string(n) + ".txt");
      {
        std::FILE* f = std::fopen(in.c_str(), "wb");
        std::fwrite(s.text.data(), 1, s.text.size(), f);
        std::fclose(f);
      }
      // Each symbol's index n names both its text file and its PNG, tying the output back to the
      // entry.
      commands.push_back("dmtxwrite -e " + std::string(1, kind) + " -s " + std::to_string(s.rows) + "x" +
                         std::to_string(s.columns) + " -d 1 -m 2 -o " +
                         dir.file("s" + std::to_string(n) + ".png").string() + " " + in.string());
      symbols.push_back(std::move(s));
      n++;
    }
  }
  // The shell's result is not checked; a failed run shows only as a missing PNG.
  runParallel(commands);
  std::vector<DmPeerSymbol> made;
  for (int i = 0; i < n; i++) {
    const auto png = dir.file("s" + std::to_string(i) + ".png");
    // A size and kind dmtxwrite did not make is dropped, so the result can be shorter than
    // versions times kinds.
    if (!std::filesystem::exists(png)) continue;
    auto& s = symbols[static_cast<std::size_t>(i)];
    s.modules = modulesOf(loadGrey(png.string()), 2);
    made.push_back(std::move(s));
  }
  return made;
}

// zint --dump output: one line of hexadecimal digits per row, padded to whole digits.
inline BitMatrix parseZintDump(const std::string& dump, int columns) {
  // Each hex digit becomes four bits, most significant first. Characters that are not hex digits
  // are skipped, and empty lines give no row.
  std::vector<std::string> rows;
  std::string bits;
  for (char c : dump) {
    if (c == '\n') {
      if (!bits.empty()) rows.push_back(bits);
      bits.clear();
    } else if (std::isxdigit(static_cast<unsigned char>(c))) {
      const int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::toupper(c) - 'A' + 10;
      for (int bit = 3; bit >= 0; bit--) bits += ((v >> bit) & 1) ? '1' : '0';
    }
  }
  if (!bits.empty()) rows.push_back(bits);
  if (rows.empty()) throw std::runtime_error("zint made no symbol: " + dump);
  // Bits past `columns` in a row are padding and ignored, so a 10-column row dumped as "FFC" uses
  // 10 of its 12 bits. A row shorter than `columns` makes at() throw.
  BitMatrix m(columns, static_cast<int>(rows.size()));
  for (int y = 0; y < m.Height(); y++)
    for (int x = 0; x < columns; x++)
      if (rows[static_cast<std::size_t>(y)].at(static_cast<std::size_t>(x)) == '1') m.set(x, y);
  return m;
}

// One automatic-encodation symbol per version, forced by --vers, plus one GS1 and one Latin-1
// symbol. Each dump goes to its own file and is parsed after all commands run.
inline std::vector<DmPeerSymbol> makeZintSymbols() {
  if (!haveProgram("zint")) throw std::runtime_error("zint is not installed");
  std::vector<DmPeerSymbol> symbols;
  std::vector<std::string> commands;
  TempDir dir;
  auto add = [&](DmPeerSymbol s, const std::string& input, const std::string& options) {
    commands.push_back("zint --dump -b DATAMATRIX " + options + " -d " + shellQuote(input) + " > " +
                       shellQuote(dir.file("z" + std::to_string(symbols.size())).string()) + " 2>&1");
    symbols.push_back(std::move(s));
  };
  int n = 0;
  for (const auto& v : DataMatrix::Internal::Version::Versions()) {
    DmPeerSymbol s;
    s.peer = "zint";
    s.kind = "auto";
    s.rows = v.getSymbolSizeRows();
    s.columns = v.getSymbolSizeColumns();
    // Kinds cycle 'a', 'c', 't' across versions.
    s.text = dmText(n % 3 == 0   ? 'a'
                    : n % 3 == 1 ? 'c'
                                 : 't',
                    v.getECBlocks().TotalDataCodewords(), static_cast<std::uint32_t>(n * 17 + 3));
    const std::string input = s.text;
    add(std::move(s), input, "--vers=" + std::to_string(v.getVersionNumber()));
    n++;
  }
  // GS1: FNC1 first (read as GS), and after the variable-length field.
  DmPeerSymbol gs1;
  gs1.peer = "zint";
  gs1.kind = "GS1";
  // rows and columns must match the size the options select, since parseZintDump uses columns to
  // cut each row.
  gs1.rows = gs1.columns = 20;
  gs1.text =
      "\x1D"
      "0103453120000011"
      "10ABCD1234\x1D"
      "17191125";
  add(std::move(gs1), "[01]03453120000011[10]ABCD1234[17]191125", "--gs1 --square --vers=6");
  // Latin-1: zint takes UTF-8 and writes ISO-8859-1 bytes.
  DmPeerSymbol latin1;
  latin1.peer = "zint";
  latin1.kind = "Latin-1";
  latin1.rows = latin1.columns = 22;
  latin1.text = "caf\xE9 \xE0 la cr\xE8me";
  add(std::move(latin1), "caf\xC3\xA9 \xC3\xA0 la cr\xC3\xA8me", "--square --vers=7");

  runParallel(commands);
  for (std::size_t i = 0; i < symbols.size(); i++)
    symbols[i].modules = parseZintDump(readFile(dir.file("z" + std::to_string(i))), symbols[i].columns);
  return symbols;
}

// One job per version. Rectangular versions also ask for the rectangle format. Images come back in
// job order, and a job without an image drops its symbol.
inline std::vector<DmPeerSymbol> makeBwipSymbols() {
  std::vector<BwipJob> jobs;
  std::vector<DmPeerSymbol> symbols;
  int n = 0;
  for (const auto& v : DataMatrix::Internal::Version::Versions()) {
    DmPeerSymbol s;
    s.peer = "bwip-js";
    s.kind = "auto";
    s.rows = v.getSymbolSizeRows();
    s.columns = v.getSymbolSizeColumns();
    // Alternates lower case with digits ('t') and mixed ASCII ('a').
    s.text = dmText(n % 2 == 0 ? 't' : 'a', v.getECBlocks().TotalDataCodewords(),
                    static_cast<std::uint32_t>(n * 13 + 1));
    BwipJob job;
    job.encoder = "datamatrix";
    job.text = s.text;
    job.options = {{"rows", std::to_string(s.rows)}, {"columns", std::to_string(s.columns)}};
    if (v.isRectangular()) job.options.emplace_back("format", "rectangle");
    jobs.push_back(job);
    symbols.push_back(std::move(s));
    n++;
  }
  auto images = bwipRenderAll(jobs);
  std::vector<DmPeerSymbol> made;
  for (std::size_t i = 0; i < images.size(); i++) {
    if (!images[i]) continue;
    // Margin 0: these images are read with no light border around the modules.
    symbols[i].modules = modulesOf(*images[i], 0);
    made.push_back(std::move(symbols[i]));
  }
  return made;
}

}  // namespace Kodrin::Testing
