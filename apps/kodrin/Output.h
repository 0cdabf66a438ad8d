// Turning a barcode's module matrix into output: PNG, SVG, PBM, plain text, and Unicode half
// blocks for a terminal, plus writing a file so that a failure leaves nothing behind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kodrin/core/BitMatrix.h"

namespace KodrinCli {

enum class OutputType { PNG, SVG, PBM, TXT, TERMINAL };

// The type a file name asks for by its extension (.png, .svg, .pbm, .txt; any case), if any.
std::optional<OutputType> outputTypeForPath(std::string_view path);
// The type named on the command line: "png", "svg", "pbm", "txt" or "terminal" (any case).
std::optional<OutputType> parseOutputType(std::string_view name);
const char* outputTypeName(OutputType type);

// Text centred under the cells [fromCell, toCell) of a linear symbol.
struct CaptionPiece {
  std::string text;
  int fromCell = 0;
  int toCell = 0;
};

// How a matrix is drawn. Each cell becomes `scale` x `scale` pixels (SVG: user units). A matrix of
// a single row is a linear symbol: it is drawn `barHeight` cells tall (terminal: half-lines), and
// its caption (printable ASCII only) goes under it whole: `pieces` where given, else `caption`
// centred under the bars; the image widens when the text is wider than the symbol. Bars in the
// cell ranges of `longBars` reach down between the caption's pieces, as retail symbols' guards do.
// An image smaller than `width` x `height` pixels is centred on a light canvas of that size.
struct RenderOptions {
  int scale = 1;
  int barHeight = 1;
  std::string caption;
  std::vector<CaptionPiece> pieces;
  std::vector<std::pair<int, int>> longBars;
  int width = 0;
  int height = 0;
};

// 8-bit grey pixels (0 black, 255 white), rows top to bottom.
struct GreyImage {
  int width = 0;
  int height = 0;
  std::string pixels;
};

// The picture every raster output shares. Kodrin::ArgumentException when it would exceed the
// library's size cap.
GreyImage rasterize(const Kodrin::BitMatrix& matrix, const RenderOptions& options);

// `text` (printable ASCII) in the tool's caption font, `fontScale` pixels per font unit, cropped
// to its ink.
GreyImage drawText(const std::string& text, int fontScale);

// Lossless PNG (8-bit grey) of the picture.
std::string toPng(const Kodrin::BitMatrix& matrix, const RenderOptions& options);
// Binary PBM (P4) of the picture.
std::string toPbm(const Kodrin::BitMatrix& matrix, const RenderOptions& options);
// SVG sized cells x scale, with a viewBox in cells and one path holding a rectangle per run of
// dark cells (runs repeated on the rows below merge into one taller rectangle), so it stays crisp
// at any zoom.
std::string toSvg(const Kodrin::BitMatrix& matrix, const RenderOptions& options);
// The matrix itself, one character per cell: '#' dark, '.' light, one line per row.
std::string toText(const Kodrin::BitMatrix& matrix);
// Upper half blocks coloured black on white with ANSI escapes, two cell rows per line, so a phone
// can scan the symbol off a terminal whatever its colour scheme. A linear symbol gets a light line
// above and below, and the caption under it.
std::string toHalfBlocks(const Kodrin::BitMatrix& matrix, const RenderOptions& options);

// Writes `data` to `path`. A plain file (or a new one) is written through a temporary file in the
// same directory renamed over it, so a failure never leaves a partial file, nor does a signal the
// process can catch. Anything else (a FIFO, a device, a symlink such as /dev/stdout) is written
// into directly. std::runtime_error "cannot write '<path>': <reason>".
void writeFileAtomically(const std::string& path, std::string_view data);

}  // namespace KodrinCli
