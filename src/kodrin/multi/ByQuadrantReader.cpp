// Reading quarter by quarter.
#include "kodrin/multi/ByQuadrantReader.h"

#include <array>
#include <utility>

#include "kodrin/core/Errors.h"
#include "kodrin/image/BinaryBitmap.h"

namespace Kodrin::Multi {

ByQuadrantReader::ByQuadrantReader(std::shared_ptr<Reader> delegate) : delegate_(std::move(delegate)) {
  // A null delegate is rejected here, so decode never needs to check it.
  if (!delegate_) throw ArgumentNullException("delegate");
}

// The delegate is tried on five half-size crops: the four quadrants, then one centred. The first
// result wins. For example, a 100 x 80 image gives 50 x 40 pieces, and the centred one starts at
// (25, 20).
std::shared_ptr<Result> ByQuadrantReader::decode(BinaryBitmap& image, const DecodeHintsPtr& hints) {
  const int halfWidth = image.Width() / 2;
  const int halfHeight = image.Height() / 2;
  const std::array<std::pair<int, int>, 5> origins = {{
      {0, 0},                           // top left
      {halfWidth, 0},                   // top right
      {0, halfHeight},                  // bottom left
      {halfWidth, halfHeight},          // bottom right
      {halfWidth / 2, halfHeight / 2},  // centre
  }};
  for (const auto& [left, top] : origins) {
    // A ReaderException means this piece held nothing, so the next piece is tried; any other
    // exception propagates.
    try {
      if (auto result = delegate_->decode(*image.crop(left, top, halfWidth, halfHeight), hints))
        return result;
    } catch (const ReaderException&) {
      // Nothing in this piece.
    }
  }
  // Returned when none of the five pieces reads.
  return nullptr;
}

}  // namespace Kodrin::Multi
