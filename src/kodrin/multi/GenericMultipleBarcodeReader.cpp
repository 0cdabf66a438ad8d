// Repeated reading in the strips around each barcode found.
#include "kodrin/multi/GenericMultipleBarcodeReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "kodrin/core/Checked.h"
#include "kodrin/core/Deadline.h"
#include "kodrin/core/Errors.h"
#include "kodrin/image/BinaryBitmap.h"
#include "kodrin/image/RGBLuminanceSource.h"
#include "kodrin/reader/ResultPositions.h"

namespace Kodrin::Multi {

GenericMultipleBarcodeReader::GenericMultipleBarcodeReader(std::shared_ptr<Reader> delegate)
    : delegate_(std::move(delegate)) {
  if (!delegate_) throw ArgumentNullException("delegate");
}

std::optional<Results> GenericMultipleBarcodeReader::decodeMultiple(BinaryBitmap& image,
                                                                    const DecodeHintsPtr& hints) {
  Results results;
  cutOff_ = false;
  doDecodeMultiple(image, hints, results, 0, 0, 0, image);
  if (results.empty()) return std::nullopt;
  return results;
}

void GenericMultipleBarcodeReader::doDecodeMultiple(BinaryBitmap& image, const DecodeHintsPtr& hints,
                                                    Results& results, int xOffset, int yOffset,
                                                    int currentDepth, BinaryBitmap& whole) {
  if (currentDepth > MAX_DEPTH) {
    cutOff_ = true;
    return;
  }

  std::shared_ptr<Result> result;
  try {
    result = delegate_->decode(image, hints);
  } catch (const ReaderException&) {
    return;  // a reader's format error is its "nothing here"
  }
  if (!result) return;

  // Kept unless it is a symbol already found (met again in an overlapping strip). The strips are
  // searched either way: they may hold other symbols.
  appendIfNew(results, translateResultPoints(*result, xOffset, yOffset), whole);

  // The extremes of the points in this image's coordinates; a result without usable points
  // gives no strips.
  const auto box = boxOf(*result);
  // A source that cannot be cropped gives what the whole image gave: reading never fails for
  // want of a sub-image.
  if (!box || !image.CropSupported()) return;
  const int width = image.Width();
  const int height = image.Height();
  // Clamped to the image: a reader may place a point just outside it.
  const float minX = std::max(0.0f, box->minX);
  const float minY = std::max(0.0f, box->minY);
  const float maxX = std::min(static_cast<float>(width), box->maxX);
  const float maxY = std::min(static_cast<float>(height), box->maxY);

  if (minX > MIN_DIMENSION_TO_RECUR)
    doDecodeMultiple(*image.crop(0, 0, static_cast<int>(minX), height), hints, results, xOffset, yOffset,
                     currentDepth + 1, whole);
  if (minY > MIN_DIMENSION_TO_RECUR)
    doDecodeMultiple(*image.crop(0, 0, width, static_cast<int>(minY)), hints, results, xOffset, yOffset,
                     currentDepth + 1, whole);
  if (maxX < static_cast<float>(width) - MIN_DIMENSION_TO_RECUR) {
    const int x0 = static_cast<int>(maxX);
    doDecodeMultiple(*image.crop(x0, 0, width - x0, height), hints, results, xOffset + x0, yOffset,
                     currentDepth + 1, whole);
  }
  if (maxY < static_cast<float>(height) - MIN_DIMENSION_TO_RECUR) {
    const int y0 = static_cast<int>(maxY);
    doDecodeMultiple(*image.crop(0, y0, width, height - y0), hints, results, xOffset, yOffset + y0,
                     currentDepth + 1, whole);
  }
}

std::shared_ptr<Result> GenericMultipleBarcodeReader::translateResultPoints(const Result& result, int xOffset,
                                                                            int yOffset) {
  std::optional<ResultPoints> newPoints;
  if (const auto& points = result.ResultPoints()) {
    newPoints.emplace();
    for (const auto& p : *points) {
      if (!std::isfinite(p.X()) || !std::isfinite(p.Y())) continue;
      newPoints->emplace_back(p.X() + static_cast<float>(xOffset), p.Y() + static_cast<float>(yOffset));
    }
  }
  auto translated = std::make_shared<Result>(result.Text(), result.RawBytes(), std::move(newPoints),
                                             result.BarcodeFormat());
  translated->putAllMetadata(result.ResultMetadata());
  return translated;
}

void readWithFoundPaintedOver(Reader& reader, BinaryBitmap& image, const DecodeHintsPtr& hints,
                              Results& results) {
  // A margin around a symbol's points: a quarter of its size (a QR Code's points are its
  // finders' centres).
  const auto& source = image.Source();
  const int width = image.Width();
  const int height = image.Height();
  const auto matrix = source->Matrix();
  if (matrix.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) return;
  std::vector<std::uint8_t> grey(matrix.begin(), matrix.end());
  std::size_t painted = 0;
  for (int round = 0; round < MAX_PAINTED_ROUNDS; ++round) {
    if (deadlineReached(hints.get())) return;
    for (; painted < results.size(); ++painted) {
      const auto box = boxOf(*results[painted]);
      if (!box) continue;
      const float margin = 0.25f * std::max(box->width(), box->height()) + 4.0f;
      const int x0 = std::clamp(saturatingToInt(std::floor(box->minX - margin)), 0, width);
      const int x1 = std::clamp(saturatingToInt(std::ceil(box->maxX + margin)), 0, width);
      const int y0 = std::clamp(saturatingToInt(std::floor(box->minY - margin)), 0, height);
      const int y1 = std::clamp(saturatingToInt(std::ceil(box->maxY + margin)), 0, height);
      for (int y = y0; y < y1; ++y)
        std::fill_n(grey.begin() + static_cast<std::ptrdiff_t>(y) * width + x0, x1 - x0, std::uint8_t{255});
    }
    auto masked = image.over(std::make_shared<RGBLuminanceSource>(grey, width, height, true));
    std::shared_ptr<Result> result;
    try {
      result = reader.decode(*masked, hints);
    } catch (const ReaderException&) {
      return;
    }
    if (!result) return;
    const std::size_t before = results.size();
    appendIfNew(results, result, image);
    if (results.size() == before) return;  // a symbol found before: painting it over failed
  }
}

}  // namespace Kodrin::Multi
