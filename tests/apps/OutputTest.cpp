// The tool's output forms of a module matrix and its atomic file writer.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "kodrin/Output.h"
#include "kodrin/core/Errors.h"
#include "kodrin/writer/MultiFormatWriter.h"
#include "support/PeerTools.h"

using namespace Kodrin;
using namespace KodrinCli;
using Kodrin::Testing::TempDir;

namespace {

BitMatrix code128(const std::string& text) {
  return MultiFormatWriter().encode(text, BarcodeFormat::CODE_128, 0, 0);
}

// A 3 x 2 matrix with a checkered top row: # . #
//                                            . # #
BitMatrix smallGrid() {
  BitMatrix m(3, 2);
  m.set(0, 0);
  m.set(2, 0);
  m.set(1, 1);
  m.set(2, 1);
  return m;
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int count(const std::string& haystack, const std::string& needle) {
  int n = 0;
  for (std::size_t p = haystack.find(needle); p != std::string::npos; p = haystack.find(needle, p + 1)) n++;
  return n;
}

}  // namespace

TEST(Output, TypesFollowTheExtension) {
  EXPECT_EQ(outputTypeForPath("a.png"), OutputType::PNG);
  EXPECT_EQ(outputTypeForPath("dir.x/A.SVG"), OutputType::SVG);
  EXPECT_EQ(outputTypeForPath("b.pbm"), OutputType::PBM);
  EXPECT_EQ(outputTypeForPath("c.txt"), OutputType::TXT);
  EXPECT_EQ(outputTypeForPath("c.jpg"), std::nullopt);
  EXPECT_EQ(outputTypeForPath("dir.png/noext"), std::nullopt);
  EXPECT_EQ(outputTypeForPath("x.terminal"), std::nullopt);
  EXPECT_EQ(parseOutputType("Terminal"), OutputType::TERMINAL);
}

TEST(Output, TextIsTheModuleMatrix) {
  EXPECT_EQ(toText(smallGrid()), "#.#\n.##\n");
}

TEST(Output, PbmPacksScaledPixelsEightToAByte) {
  RenderOptions o;
  o.scale = 3;
  const std::string pbm = toPbm(smallGrid(), o);
  const std::string header = "P4\n9 6\n";
  ASSERT_EQ(pbm.substr(0, header.size()), header);
  // Row 0: ###...### -> 11100011 1xxxxxxx; row 3: ...###### -> 00011111 1.
  const std::string bits = pbm.substr(header.size());
  ASSERT_EQ(bits.size(), 6u * 2u);
  EXPECT_EQ(static_cast<unsigned char>(bits[0]), 0xE3);
  EXPECT_EQ(static_cast<unsigned char>(bits[1]), 0x80);
  EXPECT_EQ(static_cast<unsigned char>(bits[6]), 0x1F);
  EXPECT_EQ(static_cast<unsigned char>(bits[7]), 0x80);
}

TEST(Output, LinearSymbolsGetBarsAndACaption) {
  const BitMatrix m = code128("Hello");
  RenderOptions o;
  o.scale = 2;
  o.barHeight = 30;
  const GreyImage bare = rasterize(m, o);
  EXPECT_EQ(bare.width, m.Width() * 2);
  EXPECT_EQ(bare.height, 60);
  o.caption = "Hello";
  const GreyImage captioned = rasterize(m, o);
  EXPECT_GT(captioned.height, 60);
  // The bars are the same, and the caption puts dark pixels under them.
  EXPECT_EQ(captioned.pixels.substr(0, bare.pixels.size()), bare.pixels);
  EXPECT_NE(captioned.pixels.find('\0', bare.pixels.size()), std::string::npos);
}

// The rectangles of the SVG's path ("Mx yhWvHh-Wz" each) drawn back into a matrix.
static BitMatrix svgToMatrix(const std::string& svg, int width, int height) {
  BitMatrix m(width, height);
  for (std::size_t at = svg.find('M'); at != std::string::npos; at = svg.find('M', at + 1)) {
    int x = 0, y = 0, w = 0, h = 0, back = 0, used = 0;
    if (std::sscanf(svg.c_str() + at, "M%d %dh%dv%dh-%dz%n", &x, &y, &w, &h, &back, &used) != 5 || used == 0)
      continue;
    EXPECT_EQ(w, back);
    m.setRegion(x, y, w, h);
  }
  return m;
}

TEST(Output, SvgHasOneRectanglePerRunSizedInModules) {
  const BitMatrix m = code128("Hi");
  int runs = 0;
  for (int x = 0; x < m.Width(); x++)
    if (m.get(x, 0) && (x == 0 || !m.get(x - 1, 0))) runs++;
  RenderOptions o;
  o.scale = 4;
  o.barHeight = 30;
  const std::string svg = toSvg(m, o);
  EXPECT_EQ(count(svg, "z"), runs);  // each bar spans the full height in one rectangle
  EXPECT_NE(svg.find("viewBox=\"0 0 " + std::to_string(m.Width()) + " 30\""), std::string::npos);
  EXPECT_NE(svg.find("width=\"" + std::to_string(m.Width() * 4) + "\" height=\"120\""), std::string::npos);
  EXPECT_NE(svg.find("shape-rendering=\"crispEdges\""), std::string::npos);

  // In a grid, runs repeated on the next row merge into one taller rectangle.
  BitMatrix grid(4, 3);
  grid.setRegion(1, 0, 2, 2);
  grid.set(0, 2);
  const std::string g = toSvg(grid, RenderOptions{});
  EXPECT_EQ(count(g, "z"), 2);
  EXPECT_NE(g.find("M1 0h2v2h-2z"), std::string::npos);
  EXPECT_NE(g.find("M0 2h1v1h-1z"), std::string::npos);
}

TEST(Output, SvgRectanglesCoverExactlyTheDarkModules) {
  // A pseudo-random grid: drawing the path's rectangles back gives the same matrix.
  BitMatrix grid(37, 23);
  std::uint32_t state = 12345;
  for (int y = 0; y < grid.Height(); y++)
    for (int x = 0; x < grid.Width(); x++) {
      state = state * 1103515245u + 12345u;
      if ((state >> 16) & 1) grid.set(x, y);
    }
  EXPECT_EQ(svgToMatrix(toSvg(grid, RenderOptions{}), 37, 23), grid);
}

TEST(Output, SvgCaptionIsEscaped) {
  RenderOptions o;
  o.barHeight = 30;
  o.caption = "<a&b>";
  const std::string svg = toSvg(code128("<a&b>"), o);
  EXPECT_NE(svg.find(">&lt;a&amp;b&gt;</text>"), std::string::npos);
}

TEST(Output, HalfBlocksDrawTwoRowsPerLine) {
  const std::string out = toHalfBlocks(smallGrid(), RenderOptions{});
  // One line for the two rows: dark over light, light over dark, dark over dark.
  EXPECT_EQ(out, "\x1b[30;107m\u2580\x1b[97;40m\u2580\x1b[30;40m\u2580\x1b[0m\n");
}

// The cells the half-block text shows: per line, the upper half in the foreground colour (30 dark,
// 97 light) and the lower half in the background colour (40 dark, 107 light).
static std::vector<std::string> halfBlocksToRows(const std::string& text) {
  std::vector<std::string> rows;
  std::stringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::string top, bottom;
    int fg = 0, bg = 0;
    for (std::size_t i = 0; i < line.size();) {
      if (line[i] == '\x1b') {
        const std::size_t m = line.find('m', i);
        const std::string codes = line.substr(i + 2, m - i - 2);
        if (codes != "0") {
          fg = std::stoi(codes.substr(0, codes.find(';')));
          bg = std::stoi(codes.substr(codes.find(';') + 1));
        }
        i = m + 1;
      } else if (line.compare(i, 3, "\u2580") == 0) {
        top += fg == 30 ? '#' : '.';
        bottom += bg == 40 ? '#' : '.';
        i += 3;
      } else {
        i++;
      }
    }
    rows.push_back(top);
    rows.push_back(bottom);
  }
  return rows;
}

TEST(Output, HalfBlocksShowEveryModule) {
  BitMatrix grid(21, 21);
  std::uint32_t state = 99;
  for (int y = 0; y < 21; y++)
    for (int x = 0; x < 21; x++) {
      state = state * 1103515245u + 12345u;
      if ((state >> 16) & 1) grid.set(x, y);
    }
  std::vector<std::string> rows = halfBlocksToRows(toHalfBlocks(grid, RenderOptions{}));
  ASSERT_EQ(rows.size(), 22u);
  EXPECT_EQ(rows.back(), std::string(21, '.'));  // an odd row count ends on a light half
  rows.pop_back();
  std::string expected = toText(grid), shown;
  for (const auto& r : rows) shown += r + "\n";
  EXPECT_EQ(shown, expected);

  // A linear symbol: a light line above and below its bars, and the caption under it.
  const BitMatrix bars = code128("Hi");
  RenderOptions o;
  o.barHeight = 12;
  o.caption = "Hi";
  const std::string out = toHalfBlocks(bars, o);
  rows = halfBlocksToRows(out.substr(0, out.rfind("\x1b[0m\n") + 5));
  ASSERT_EQ(rows.size(), 2u + 12u + 2u);
  EXPECT_EQ(rows[1], std::string(static_cast<std::size_t>(bars.Width()), '.'));
  EXPECT_EQ(rows[2] + "\n", toText(bars));
  EXPECT_EQ(rows[14], rows[1]);
  EXPECT_EQ(out.substr(out.rfind('\n', out.size() - 2) + 1),
            std::string((bars.Width() - 2) / 2, ' ') + "Hi\n");
}

TEST(Output, RasterAboveTheSizeCapIsRefused) {
  RenderOptions o;
  o.scale = 1000;
  o.barHeight = 1000;
  EXPECT_THROW(rasterize(code128("x"), o), ArgumentException);
}

TEST(Output, AtomicWriteReplacesTheFileOrLeavesNothing) {
  TempDir dir;
  const auto path = dir.file("out.txt");
  writeFileAtomically(path.string(), "first");
  writeFileAtomically(path.string(), "second");
  EXPECT_EQ(readFile(path), "second");
  // A plain new file's permissions, not the private ones of a temporary file.
  const auto perms = std::filesystem::status(path).permissions();
  EXPECT_NE(perms & std::filesystem::perms::owner_read, std::filesystem::perms::none);
  EXPECT_NE(perms & std::filesystem::perms::group_read, std::filesystem::perms::none);

  // Writing over a directory fails, names the path, and leaves no temporary file behind.
  std::filesystem::create_directory(dir.file("sub"));
  try {
    writeFileAtomically(dir.file("sub").string(), "x");
    FAIL() << "wrote over a directory";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("cannot write '" + dir.file("sub").string() + "'"),
              std::string::npos);
  }
  EXPECT_THROW(writeFileAtomically(dir.file("missing/out.txt").string(), "x"), std::runtime_error);
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) entries++;
  EXPECT_EQ(entries, 2);  // out.txt and sub
}
