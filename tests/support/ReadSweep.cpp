// The degradation cells of the read-rate sweep and its runner.
#include "support/ReadSweep.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <optional>

#include "kodrin/reader/BarcodeReader.h"
#include "support/ImageDegradation.h"
#include "support/ImageOps.h"
#include "support/Parallel.h"

namespace Kodrin::Testing {

namespace {

// Row-major index computed in size_t so that y·width cannot overflow int; coordinates are not
// checked.
std::uint8_t& at(GreyImage& image, int x, int y) {
  return image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                      static_cast<std::size_t>(x)];
}
std::uint8_t at(const GreyImage& image, int x, int y) {
  return image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                      static_cast<std::size_t>(x)];
}

// Pixels that would land outside the page are skipped, so a negative or overhanging position is
// clipped rather than rejected.
void paste(GreyImage& page, const GreyImage& symbol, int x, int y) {
  for (int sy = 0; sy < symbol.height; ++sy)
    for (int sx = 0; sx < symbol.width; ++sx)
      if (x + sx >= 0 && x + sx < page.width && y + sy >= 0 && y + sy < page.height)
        at(page, x + sx, y + sy) = at(symbol, sx, sy);
}

// Returns a value in [0, bound), or 0 when bound is not positive. A page no larger than the symbol
// then just gets the minimum offset.
int randomBelow(std::mt19937& random, int bound) {
  return bound <= 0 ? 0 : static_cast<int>(random() % static_cast<std::uint32_t>(bound));
}

// The image expects exactly one text, the symbol's own, and is labelled with the symbol's name.
SweepImage single(const SweepSymbol& s, GreyImage image) {
  return {std::move(image), {s.text}, s.name};
}

}  // namespace

// The output size is rounded and is at least 1×1.
GreyImage resampled(const GreyImage& image, double factor) {
  const int width = std::max(1, static_cast<int>(std::lround(image.width * factor)));
  const int height = std::max(1, static_cast<int>(std::lround(image.height * factor)));
  GreyImage out{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height)};
  if (factor >= 1.0) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        // Upscaling is bilinear and maps pixel centres. For example, with factor 2, output x=0
        // maps to −0.25 and is clamped to 0, while x=1 maps to 0.25, which is 75% of source pixel
        // 0 and 25% of pixel 1.
        const double sx = std::clamp((x + 0.5) / factor - 0.5, 0.0, image.width - 1.0);
        const double sy = std::clamp((y + 0.5) / factor - 0.5, 0.0, image.height - 1.0);
        const int x0 = static_cast<int>(sx), y0 = static_cast<int>(sy);
        const int x1 = std::min(x0 + 1, image.width - 1), y1 = std::min(y0 + 1, image.height - 1);
        const double fx = sx - x0, fy = sy - y0;
        const double v = (1 - fy) * ((1 - fx) * at(image, x0, y0) + fx * at(image, x1, y0)) +
                         fy * ((1 - fx) * at(image, x0, y1) + fx * at(image, x1, y1));
        at(out, x, y) = static_cast<std::uint8_t>(std::lround(v));
      }
    return out;
  }
  // Each output pixel the mean of the source area it covers, partial pixels weighted.
  const double span = 1.0 / factor;
  for (int y = 0; y < height; ++y) {
    const double top = y * span, bottom = std::min<double>(image.height, top + span);
    for (int x = 0; x < width; ++x) {
      const double left = x * span, right = std::min<double>(image.width, left + span);
      double sum = 0, area = 0;
      for (int sy = static_cast<int>(top); sy < bottom; ++sy) {
        const double h = std::min<double>(sy + 1, bottom) - std::max<double>(sy, top);
        for (int sx = static_cast<int>(left); sx < right; ++sx) {
          const double w = std::min<double>(sx + 1, right) - std::max<double>(sx, left);
          sum += w * h * at(image, sx, sy);
          area += w * h;
        }
      }
      // An output pixel whose box lies past the source edge covers no area and is made white.
      at(out, x, y) = static_cast<std::uint8_t>(std::lround(area > 0 ? sum / area : 255));
    }
  }
  return out;
}

GreyImage onWhitePage(const GreyImage& symbol, int width, int height, int x, int y) {
  // Called with an empty symbol, this just gives a blank white page.
  GreyImage page{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height, 255)};
  paste(page, symbol, x, y);
  return page;
}

std::vector<SweepCell> sweepCells(const std::vector<SweepSymbol>& symbols, const SweepPlan& plan) {
  // Each pick seeds a fresh shuffle with the next seed, so a cell's symbols depend on its position
  // in this sequence. Adding or moving a cell changes the symbols of every cell after it.
  std::uint32_t seed = 11;
  auto pick = [&](int count) {
    std::vector<std::size_t> order(symbols.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::mt19937 random(seed++);
    std::shuffle(order.begin(), order.end(), random);
    // A count at or above the number of symbols keeps all of them, in shuffled order.
    order.resize(std::min(order.size(), static_cast<std::size_t>(count)));
    return order;
  };
  using Symbols = std::vector<const SweepSymbol*>;
  const double base = plan.basePixelsPerModule;
  std::vector<SweepCell> cells;
  // Wraps a one-symbol image maker in the cell's make. The inverted flag is passed through as
  // given, and the final false marks the cell as one symbol per image.
  auto add = [&](std::string name, int count,
                 std::function<GreyImage(const SweepSymbol&, std::mt19937&)> make, bool inverted = false) {
    cells.push_back({std::move(name), pick(count),
                     [make](const Symbols& all, std::size_t i, std::mt19937& random) {
                       return single(*all[i], make(*all[i], random));
                     },
                     inverted, false});
  };
  for (int size : plan.cleanSizes)
    add("clean " + std::to_string(size) + " px/module", static_cast<int>(symbols.size()),
        [size](const SweepSymbol& s, std::mt19937&) { return s.draw(size); });
  for (double size : plan.fractionalSizes) {
    char name[40];
    std::snprintf(name, sizeof name, "scale %.1f px/module", size);
    add(name, plan.perCell, [size](const SweepSymbol& s, std::mt19937&) { return s.draw(size); });
  }
  // Twenty-four rotations, from 0 to 345 degrees in steps of 15.
  for (int degrees = 0; degrees < 360; degrees += 15)
    add("rotation " + std::to_string(degrees), plan.perRotation,
        [base, degrees](const SweepSymbol& s, std::mt19937&) { return rotateImage(s.draw(base), degrees); });
  add("perspective mild", plan.perCell,
      [base](const SweepSymbol& s, std::mt19937&) { return tilt(s.draw(base), 0.1, 16); });
  add("perspective strong", plan.perCell,
      [base](const SweepSymbol& s, std::mt19937&) { return tilt(s.draw(base + 1), 0.3, 16); });
  for (double sigma : {0.5, 1.0, 1.5}) {
    char name[40];
    std::snprintf(name, sizeof name, "blur sigma %.1f", sigma);
    add(name, plan.perCell,
        [base, sigma](const SweepSymbol& s, std::mt19937&) { return gaussianBlur(s.draw(base), sigma); });
  }
  add("noise +-60", plan.perCell,
      [base](const SweepSymbol& s, std::mt19937& r) { return addNoise(s.draw(base), 60, r()); });
  add("gaussian noise sigma 25", plan.perCell,
      [base](const SweepSymbol& s, std::mt19937& r) { return addGaussianNoise(s.draw(base), 25, r()); });
  for (int quality : {10, 20, 30})
    add("jpeg q" + std::to_string(quality), plan.perCell,
        [base, quality](const SweepSymbol& s, std::mt19937&) {
          return jpegRoundTrip(s.draw(base), quality);
        });
  add("low contrast 110-160", plan.perCell,
      [base](const SweepSymbol& s, std::mt19937&) { return compressContrast(s.draw(base), 110, 160); });
  add(
      "inverted", plan.perCell, [base](const SweepSymbol& s, std::mt19937&) { return invert(s.draw(base)); },
      true);
  const int pageWidth = plan.pageWidth, pageHeight = plan.pageHeight;
  // The page is at least 80 px larger than the symbol each way, and the position keeps a 20 px
  // margin. For example, a width of 640 and a symbol of 200 give x = 20 + [0, 400), so the right
  // edge is at most 619.
  add("textured page", plan.perCell, [base, pageWidth, pageHeight](const SweepSymbol& s, std::mt19937& r) {
    const GreyImage symbol = s.draw(base);
    const int width = std::max(pageWidth, symbol.width + 80),
              height = std::max(pageHeight, symbol.height + 80);
    const int x = 20 + randomBelow(r, width - symbol.width - 40);
    const int y = 20 + randomBelow(r, height - symbol.height - 40);
    return pasteIntoBusy(symbol, width, height, x, y, r(), 4);
  });
  add("shifted on page", plan.perCell, [base, pageWidth, pageHeight](const SweepSymbol& s, std::mt19937& r) {
    const GreyImage symbol = s.draw(base);
    const int width = std::max(pageWidth, symbol.width + 40),
              height = std::max(pageHeight, symbol.height + 40);
    // Positions run from 0 to page size minus symbol size minus one, so the symbol may touch an
    // edge but is never clipped.
    return onWhitePage(symbol, width, height, randomBelow(r, width - symbol.width),
                       randomBelow(r, height - symbol.height));
  });
  // Three different symbols on one page, side by side (or one above the other when they are
  // wide), read with DecodeMultiple.
  cells.push_back({"three on one page", pick(plan.perCell),
                   [base](const Symbols& all, std::size_t i, std::mt19937& r) {
                     std::vector<GreyImage> drawn;
                     SweepImage out;
                     for (std::size_t k = 0; k < std::min<std::size_t>(3, all.size()); ++k) {
                       // Uses symbols i, i+1 and i+2, wrapping around, so the three differ when
                       // there are at least three symbols; with fewer symbols, fewer are drawn.
                       const SweepSymbol& s = *all[(i + k) % all.size()];
                       drawn.push_back(s.draw(base));
                       out.texts.push_back(s.text);
                       out.what += (k ? "+" : "") + s.name;
                     }
                     // Only the first symbol decides the layout: if it is more than twice as wide
                     // as it is tall, the symbols are stacked vertically.
                     const bool wide = drawn[0].width > 2 * drawn[0].height;
                     int width = 40, height = 40;
                     for (const auto& d : drawn) {
                       // Side by side, each symbol adds its width plus 40 to the page, and the
                       // height is the tallest plus 80. For example, two 100×100 symbols give a
                       // 320×180 page, with the symbols placed at x=20 and x=160.
                       width = wide ? std::max(width, d.width + 80) : width + d.width + 40;
                       height = wide ? height + d.height + 40 : std::max(height, d.height + 80);
                     }
                     out.image = onWhitePage({}, width, height, 0, 0);
                     int offset = 20;
                     for (const auto& d : drawn) {
                       // The jitter shifts each symbol by up to 29 px across the layout direction,
                       // which still fits inside the 80 px of spare room.
                       const int jitter = randomBelow(r, 30);
                       if (wide) {
                         paste(out.image, d, 20 + jitter, offset);
                         offset += d.height + 40;
                       } else {
                         paste(out.image, d, offset, 20 + jitter);
                         offset += d.width + 40;
                       }
                     }
                     return out;
                   },
                   false, true});
  return cells;
}

SweepReader readerFor(std::vector<BarcodeFormat> formats) {
  // formats is captured by value, and each call builds its own BarcodeReader, so parallel cells
  // share no reader. Results that carry no text are dropped.
  return [formats](const GreyImage& image, const SweepOptions& options) {
    BarcodeReader reader;
    reader.setPossibleFormats(formats);
    reader.setTryHarder(options.tryHarder);
    reader.setTryInverted(options.tryInverted);
    std::vector<std::string> texts;
    if (options.several) {
      if (auto results = reader.DecodeMultiple(image.pixels, image.width, image.height, BitmapFormat::Gray8))
        for (const auto& r : *results)
          if (r && r->Text()) texts.push_back(*r->Text());
    } else if (auto r = reader.Decode(image.pixels, image.width, image.height, BitmapFormat::Gray8)) {
      if (r->Text()) texts.push_back(*r->Text());
    }
    return texts;
  };
}

// Images are made and read in parallel, then tallied in order on one thread. A per-image zbar
// pass, when requested, runs in one batch, and the table is printed last.
std::vector<SweepTally> runSweep(const std::string& title, const std::vector<SweepSymbol>& symbols,
                                 const std::vector<SweepCell>& cells, const SweepReader& reader,
                                 const std::optional<PeerMatch>& peerMatch) {
  std::vector<const SweepSymbol*> all;
  for (const auto& s : symbols) all.push_back(&s);
  std::vector<SweepTally> tallies(cells.size());
  std::vector<GreyImage> peerImages;
  std::vector<std::pair<std::size_t, std::vector<std::string>>> peerOwners;
  // Each cell makes its images from a random source of its own, so the cells are made and read on
  // a few threads; the reads are tallied (and wrong ones printed) below in the cells' order.
  struct Read {
    SweepImage made;
    std::vector<std::string> fast;
    std::optional<std::vector<std::string>> harder;  // read again with TRY_HARDER when fast missed one
  };
  auto reads = parallelMap(cells.size(), [&](std::size_t c) {
    // The seed depends only on the cell index, so each cell's images are the same on every run,
    // whatever thread makes them.
    std::mt19937 random(static_cast<std::uint32_t>(c * 7919 + 17));
    std::vector<Read> out;
    for (std::size_t symbol : cells[c].symbols) {
      Read r{cells[c].make(all, symbol, random), {}, std::nullopt};
      const SweepOptions options{false, cells[c].tryInverted, cells[c].several};
      r.fast = reader(r.made.image, options);
      const auto found =
          std::count_if(r.made.texts.begin(), r.made.texts.end(), [&](const std::string& text) {
            return std::find(r.fast.begin(), r.fast.end(), text) != r.fast.end();
          });
      // A slower TRY_HARDER read is made only when the fast read missed at least one expected
      // text.
      if (found < static_cast<std::ptrdiff_t>(r.made.texts.size())) {
        SweepOptions harder = options;
        harder.tryHarder = true;
        r.harder = reader(r.made.image, harder);
      }
      out.push_back(std::move(r));
    }
    return out;
  });
  for (std::size_t c = 0; c < cells.size(); ++c) {
    SweepTally& tally = tallies[c];
    tally.cell = cells[c].name;
    for (Read& r : reads[c]) {
      SweepImage& made = r.made;
      // Returns how many expected texts appear in the read. With countWrong set, every read text
      // that is not among the expected ones adds to wrong and is printed.
      auto count = [&](const std::vector<std::string>& read, bool countWrong) {
        int found = 0;
        for (const auto& text : made.texts) found += std::find(read.begin(), read.end(), text) != read.end();
        if (countWrong)
          for (const auto& text : read)
            if (std::find(made.texts.begin(), made.texts.end(), text) == made.texts.end()) {
              ++tally.wrong;
              std::printf("  WRONG in %s, %s: \"%s\"\n", tally.cell.c_str(), made.what.c_str(), text.c_str());
            }
        return found;
      };
      const int fast = count(r.fast, true);
      int thorough = fast;
      // The thorough figure is the better of the two reads, so a TRY_HARDER read that finds less
      // never lowers it.
      if (r.harder) thorough = std::max(fast, count(*r.harder, true));
      tally.symbols += static_cast<int>(made.texts.size());
      tally.fast += fast;
      tally.thorough += thorough;
      // Lists the image's name whenever any of its texts stayed unread even after TRY_HARDER.
      if (thorough < static_cast<int>(made.texts.size())) tally.missed += " " + made.what;
      if (peerMatch) {
        // The image is moved out because the Read is not used again after this point. peerOwners
        // keeps its cell and expected texts at the same index.
        peerImages.push_back(std::move(made.image));
        peerOwners.emplace_back(c, made.texts);
      }
    }
  }
  if (peerMatch) {
    // zbar reads all the images in one batch. An expected text counts as found when any zbar
    // result satisfies peerMatch, which need not be exact equality.
    const auto peer = zbarReadAll(peerImages);
    for (std::size_t i = 0; i < peerImages.size(); ++i)
      for (const auto& text : peerOwners[i].second)
        tallies[peerOwners[i].first].peer += std::any_of(
            peer[i].begin(), peer[i].end(), [&](const std::string& p) { return (*peerMatch)(p, text); });
  }
  std::printf("%s\n%-26s %9s %9s %9s\n", title.c_str(), "cell", "kodrin", "kodrin -t",
              peerMatch ? "zbar" : "");
  for (const auto& t : tallies) {
    char peer[16] = "";
    if (peerMatch) std::snprintf(peer, sizeof peer, "%3d/%-3d", t.peer, t.symbols);
    std::printf("%-26s %4d/%-4d %4d/%-4d %9s%s%s\n", t.cell.c_str(), t.fast, t.symbols, t.thorough, t.symbols,
                peer, t.wrong ? "  WRONG" : "",
                t.missed.empty() ? "" : ("  missed:" + t.missed).substr(0, 160).c_str());
  }
  return tallies;
}

}  // namespace Kodrin::Testing
