// A read-rate sweep over degraded images of peer-made symbols, shared by the formats that have no
// sweep of their own: each cell is one kind of degradation (size, fractional scale, turn,
// perspective, blur, noise, JPEG, low contrast, inversion, busy and plain pages, several symbols
// on one page), applied to a few symbols. Every image is read once as a user's default read and,
// where that finds nothing, with TRY_HARDER; an optional peer reads all images in one run. A
// wrong text is counted apart from a miss: a wrong result is worse than none.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "kodrin/core/BarcodeFormat.h"
#include "support/PeerTools.h"

namespace Kodrin::Testing {

// One symbol of the sweep: its expected text and a drawing at any number of pixels per module,
// with a white quiet zone around it.
struct SweepSymbol {
  std::string name;  // e.g. "zint vers 12"
  std::string text;
  std::function<GreyImage(double pixelsPerModule)> draw;
};

// One image of a cell and the texts in it.
struct SweepImage {
  GreyImage image;
  std::vector<std::string> texts;
  std::string what;  // the symbols' names, for the list of misses
};

struct SweepCell {
  std::string name;
  std::vector<std::size_t> symbols;  // indices into the symbol list, one image each
  std::function<SweepImage(const std::vector<const SweepSymbol*>& all, std::size_t symbol, std::mt19937&)>
      make;
  bool tryInverted = false;
  bool several = false;  // read with DecodeMultiple: the image holds several symbols
};

struct SweepPlan {
  double basePixelsPerModule = 4;  // the size of the degraded views
  std::vector<int> cleanSizes = {1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<double> fractionalSizes = {1.5, 2.5, 3.3};
  int perCell = 6;      // symbols per cell
  int perRotation = 3;  // symbols per turned cell (24 of them)
  int pageWidth = 1280, pageHeight = 960;
};

// The cells of the sweep over `symbols` (symbols picked per cell by a seeded shuffle).
std::vector<SweepCell> sweepCells(const std::vector<SweepSymbol>& symbols, const SweepPlan& plan);

struct SweepOptions {
  bool tryHarder = false;
  bool tryInverted = false;
  bool several = false;
};
// Our reader for one image: every text it gives.
using SweepReader = std::function<std::vector<std::string>(const GreyImage&, const SweepOptions&)>;
// The public reader restricted to `formats`: Decode, or DecodeMultiple for a page of several.
SweepReader readerFor(std::vector<BarcodeFormat> formats);
// Whether a text a peer printed is the symbol's text.
using PeerMatch = std::function<bool(const std::string& peerText, const std::string& text)>;

struct SweepTally {
  std::string cell;
  int symbols = 0;
  int fast = 0;      // read without TRY_HARDER
  int thorough = 0;  // read with or without it
  int peer = 0;
  int wrong = 0;  // texts read that are not in the image
  std::string missed;
};

// Makes every image once, reads it, lets zbar read them all when `peerMatch` is set, prints the
// table under `title` and returns one tally per cell. The cells are made and read on a few threads
// (each cell's images in order, from its own random source), so `make` and `reader` must be safe
// to call from several threads at once.
std::vector<SweepTally> runSweep(const std::string& title, const std::vector<SweepSymbol>& symbols,
                                 const std::vector<SweepCell>& cells, const SweepReader& reader,
                                 const std::optional<PeerMatch>& peerMatch = std::nullopt);

// `image` resampled by `factor` (area averaging when shrinking, bilinear when enlarging): the
// drawing a printer or camera would give at that size.
GreyImage resampled(const GreyImage& image, double factor);

// `symbol` pasted on a white page at (x, y).
GreyImage onWhitePage(const GreyImage& symbol, int width, int height, int x, int y);

}  // namespace Kodrin::Testing
