// The fine-row pass: grey rows interpolated between pixels and cut at their local mid-level.
#include "kodrin/oned/rss/FineRows.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kodrin/core/Deadline.h"
#include "kodrin/core/Errors.h"

namespace Kodrin::OneD::RSS {

bool FineRows::fineRow(std::span<const std::uint8_t> grey, BitArray& into) {
  const int width = static_cast<int>(grey.size());
  if (width < 2) return false;
  // Threshold of each pixel: the middle of the darkest and lightest pixel within WINDOW_RADIUS,
  // which follows uneven light along the row; where they differ too little the pixel is light.
  std::vector<int> threshold(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x) {
    int lo = 255, hi = 0;
    for (int k = std::max(0, x - WINDOW_RADIUS); k <= std::min(width - 1, x + WINDOW_RADIUS); ++k) {
      const int v = grey[static_cast<std::size_t>(k)];
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    threshold[static_cast<std::size_t>(x)] = hi - lo < MIN_CONTRAST ? -1 : (lo + hi) * FINE_FACTOR / 2;
  }
  const int fineWidth = width * FINE_FACTOR;
  if (into.Size() != fineWidth)
    into = BitArray(fineWidth);
  else
    into.clear();
  // Fine position u lies at pixel (u + 0.5) / FINE_FACTOR - 0.5; grey level and threshold are
  // interpolated linearly between the two pixels around it, both scaled by FINE_FACTOR.
  int edges = 0;
  bool previous = false;
  for (int u = 0; u < fineWidth; ++u) {
    const int twice = 2 * u + 1 - FINE_FACTOR;  // 2 * FINE_FACTOR * position
    const int left = std::clamp(twice < 0 ? -1 : twice / (2 * FINE_FACTOR), 0, width - 1);
    const int right = std::min(width - 1, left + 1);
    const int weight = std::clamp(twice - left * 2 * FINE_FACTOR, 0, 2 * FINE_FACTOR);  // of 2 * FINE_FACTOR
    const int tl = threshold[static_cast<std::size_t>(left)];
    const int tr = threshold[static_cast<std::size_t>(right)];
    bool dark = false;
    if (tl >= 0 && tr >= 0) {
      const int v = grey[static_cast<std::size_t>(left)] * (2 * FINE_FACTOR - weight) +
                    grey[static_cast<std::size_t>(right)] * weight;  // * 2 FINE_FACTOR
      const int t = tl * (2 * FINE_FACTOR - weight) + tr * weight;   // * FINE_FACTOR * 2 FINE_FACTOR
      dark = v * FINE_FACTOR < t;
    }
    if (dark) into.set(u);
    if (u > 0 && dark != previous) ++edges;
    previous = dark;
  }
  return edges >= MIN_EDGES;
}

std::shared_ptr<Result> FineRows::decode(const LuminanceSource& image, const DecodeHintsPtr& hints,
                                         std::span<OneDReader* const> readers) {
  const bool turned = hints && hints->has(DecodeHintType::TRY_HARDER) &&
                      !hints->has(DecodeHintType::TRY_HARDER_WITHOUT_ROTATION);
  for (int degrees : {0, 90, 45, 135}) {
    if (degrees != 0 && !turned) break;
    for (OneDReader* reader : readers) reader->reset();
    auto result = scan(image, degrees, hints, readers);
    for (OneDReader* reader : readers) reader->reset();
    if (result) return result;
  }
  return nullptr;
}

std::shared_ptr<Result> FineRows::scan(const LuminanceSource& image, int degrees, const DecodeHintsPtr& hints,
                                       std::span<OneDReader* const> readers) {
  const int width = image.Width();
  const int height = image.Height();
  if (width < 2 || height < 2) return nullptr;
  const auto pixels = image.Matrix();
  if (pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) return nullptr;
  // A line is origin + t * along for t = 0, 1, ..., length - 1 (one pixel apart); lines are
  // `spacing` apart along `across`.
  struct Direction {
    float alongX, alongY, acrossX, acrossY;
  };
  constexpr float HALF_ROOT2 = 0.70710678f;
  const Direction direction = degrees == 0    ? Direction{1, 0, 0, 1}
                              : degrees == 90 ? Direction{0, 1, -1, 0}
                              : degrees == 45 ? Direction{HALF_ROOT2, HALF_ROOT2, -HALF_ROOT2, HALF_ROOT2}
                                              : Direction{-HALF_ROOT2, HALF_ROOT2, -HALF_ROOT2, -HALF_ROOT2};
  const float centerX = (static_cast<float>(width) - 1.0f) / 2.0f;
  const float centerY = (static_cast<float>(height) - 1.0f) / 2.0f;
  // Half the extent of the image across and along the lines.
  const float halfAcross = (std::abs(direction.acrossX) * static_cast<float>(width) +
                            std::abs(direction.acrossY) * static_cast<float>(height)) /
                           2.0f;
  const float halfAlong = (std::abs(direction.alongX) * static_cast<float>(width) +
                           std::abs(direction.alongY) * static_cast<float>(height)) /
                          2.0f;
  const float spacing = std::max(1.0f, 2.0f * halfAcross / MAX_LINES);
  // Rows and columns take every pixel; a diagonal one sample per pixel of its length.
  const int length = degrees == 0 ? width : degrees == 90 ? height : static_cast<int>(2.0f * halfAlong) + 1;
  const float firstAlong = -static_cast<float>(length - 1) / 2.0f;
  auto greyAt = [&](float x, float y) -> int {
    // Bilinear; outside the image is light.
    if (!(x >= 0.0f && y >= 0.0f && x <= static_cast<float>(width - 1) &&
          y <= static_cast<float>(height - 1)))
      return 255;
    const int x0 = std::min(static_cast<int>(x), width - 2);
    const int y0 = std::min(static_cast<int>(y), height - 2);
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    auto p = [&](int xx, int yy) {
      return static_cast<float>(pixels[static_cast<std::size_t>(yy) * static_cast<std::size_t>(width) +
                                       static_cast<std::size_t>(xx)]);
    };
    const float v = (1 - fy) * ((1 - fx) * p(x0, y0) + fx * p(x0 + 1, y0)) +
                    fy * ((1 - fx) * p(x0, y0 + 1) + fx * p(x0 + 1, y0 + 1));
    return static_cast<int>(v + 0.5f);
  };

  std::vector<std::uint8_t> grey(static_cast<std::size_t>(length));
  BitArray row;
  for (int line = 0; line < MAX_LINES; ++line) {
    if (deadlineReached(hints.get())) break;
    const int stepsAway = (line + 1) / 2;
    const float offset = spacing * static_cast<float>((line & 1) == 0 ? stepsAway : -stepsAway);
    if (std::abs(offset) > halfAcross) break;
    const float originX = centerX + offset * direction.acrossX + firstAlong * direction.alongX;
    const float originY = centerY + offset * direction.acrossY + firstAlong * direction.alongY;
    if (degrees == 0) {
      const int y = static_cast<int>(std::lround(originY));
      if (y < 0 || y >= height) continue;
      std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(y) * width, width, grey.begin());
    } else {
      for (int t = 0; t < length; ++t)
        grey[static_cast<std::size_t>(t)] =
            static_cast<std::uint8_t>(greyAt(originX + static_cast<float>(t) * direction.alongX,
                                             originY + static_cast<float>(t) * direction.alongY));
    }
    if (!fineRow(grey, row)) continue;
    // The row number orders the rows of stacked symbols: lines in the order they lie across.
    const int rowNumber = static_cast<int>(offset + halfAcross);
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (attempt == 1) row.reverse();
      for (OneDReader* reader : readers) {
        std::shared_ptr<Result> result;
        try {
          result = reader->decodeRow(rowNumber, row, hints);
        } catch (const ReaderException&) {
          continue;
        }
        if (!result) continue;
        // Back from fine positions along the line to image points; a symbol found right to
        // left is upside down, and its first two points were measured on the reversed row.
        if (auto points = result->ResultPoints()) {
          for (std::size_t i = 0; i < points->size(); ++i) {
            float x = (*points)[i].X();
            if (attempt == 1 && i < 2) x = static_cast<float>(length * FINE_FACTOR) - x - 1.0f;
            const float t = (x + 0.5f) / FINE_FACTOR - 0.5f;
            (*points)[i] = ResultPoint(originX + t * direction.alongX, originY + t * direction.alongY);
          }
          result->setResultPoints(std::move(points));
        }
        // The symbol's turn, clockwise, as the row search reports it.
        result->putMetadata(ResultMetadataType::ORIENTATION,
                            (360 - degrees + (attempt == 1 ? 180 : 0)) % 360);
        return result;
      }
    }
  }
  return nullptr;
}

}  // namespace Kodrin::OneD::RSS
