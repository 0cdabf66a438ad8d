// A further reading pass for RSS symbols drawn with few pixels per module, or at a size that is
// not a whole number of pixels per module: the rows are cut at the sub-pixel points where the
// grey level crosses its local mid-level, instead of pixel by pixel.
//
// RSS characters are read from the widths of all eight of their elements, each rounded to whole
// modules; a pixel-by-pixel threshold moves every edge by up to half a pixel, and at 1.5 to 2.5
// pixels per module that alone turns a 2-module element into a 1 or a 3. Interpolating the grey
// row FINE_FACTOR times more finely before the threshold puts each edge within a fraction of a
// pixel of where it was printed.
#pragma once

#include <memory>
#include <span>

#include "kodrin/core/BitArray.h"
#include "kodrin/core/HintMap.h"
#include "kodrin/core/Result.h"
#include "kodrin/image/LuminanceSource.h"
#include "kodrin/oned/OneDReader.h"

namespace Kodrin::OneD::RSS {

class FineRows {
 public:
  // Row positions per pixel in a fine row.
  static constexpr int FINE_FACTOR = 4;
  // Rows scanned per image: spread evenly, middle-out.
  static constexpr int MAX_LINES = 128;
  // Half the width, in pixels, of the window whose darkest and lightest pixels set the threshold.
  static constexpr int WINDOW_RADIUS = 24;
  // The least difference between them for a pixel to be judged at all (else it is light).
  static constexpr int MIN_CONTRAST = 24;
  // Fewer colour changes than this and no RSS symbol (at least 2 x 5 + 2 x 8 elements) is on the row.
  static constexpr int MIN_EDGES = 26;

  // The first result of `readers` (reset before and after each direction) on fine lines across
  // the image: rows, then columns and the two diagonals when the hints hold TRY_HARDER and not
  // TRY_HARDER_WITHOUT_ROTATION. Points in image pixels.
  static std::shared_ptr<Result> decode(const LuminanceSource& image, const DecodeHintsPtr& hints,
                                        std::span<OneDReader* const> readers);

  // Grey row `grey` as a fine row of grey.size() * FINE_FACTOR positions (true = dark); false when
  // the row holds too few edges for an RSS symbol.
  static bool fineRow(std::span<const std::uint8_t> grey, BitArray& into);

 private:
  // Lines at `degrees` (clockwise from the x axis: 0, 45, 90 or 135), middle-out.
  static std::shared_ptr<Result> scan(const LuminanceSource& image, int degrees, const DecodeHintsPtr& hints,
                                      std::span<OneDReader* const> readers);
};

}  // namespace Kodrin::OneD::RSS
