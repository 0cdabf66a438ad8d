// Data Matrix reading: pure extraction or detection, the wider search, decoding and the result.
#include "kodrin/datamatrix/DataMatrixReader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "kodrin/core/BitArray.h"
#include "kodrin/core/Errors.h"
#include "kodrin/datamatrix/detector/Detector.h"
#include "kodrin/image/BinaryBitmap.h"

namespace Kodrin::DataMatrix {

namespace {

// The grid reflected in its diagonal through the bottom-left corner: a mirrored symbol, oriented
// by its L, samples as this reflection of the real one.
BitMatrix antiTransposed(const BitMatrix& bits) {
  const int width = bits.Width();
  const int height = bits.Height();
  BitMatrix t(height, width);
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++)
      if (bits.get(x, y)) t.set(height - 1 - y, width - 1 - x);
  return t;
}

// The length of the dark run from (x, y) to the right; nullopt when it reaches the edge.
std::optional<int> moduleSize(const std::array<int, 2>& leftTopBlack, const BitMatrix& image) {
  const int width = image.Width();
  int x = leftTopBlack[0];
  const int y = leftTopBlack[1];
  while (x < width && image.get(x, y)) x++;
  if (x == width) return std::nullopt;
  const int size = x - leftTopBlack[0];
  if (size == 0) return std::nullopt;
  return size;
}

// Whether any dark pixel lies on the outermost rows or columns: a symbol drawn without its quiet
// zone, up to the image's edge.
bool touchesTheEdge(const BitMatrix& image) {
  const int width = image.Width(), height = image.Height();
  if (width == 0 || height == 0) return false;
  for (int x = 0; x < width; x++)
    if (image.get(x, 0) || image.get(x, height - 1)) return true;
  for (int y = 0; y < height; y++)
    if (image.get(0, y) || image.get(width - 1, y)) return true;
  return false;
}

// Whether one of the two outermost rows or columns on some side is mostly dark: the solid L of a
// symbol that fills the picture. Textures and photos that merely touch the edge seldom have one.
bool darkLineAlongAnEdge(const BitMatrix& image) {
  const int width = image.Width(), height = image.Height();
  if (width < 4 || height < 4) return false;
  auto mostlyDark = [](int count, int length) { return 10 * count >= 7 * length; };
  for (int y : {0, 1, height - 2, height - 1}) {
    int dark = 0;
    for (int x = 0; x < width; x++) dark += image.get(x, y);
    if (mostlyDark(dark, width)) return true;
  }
  for (int x : {0, 1, width - 2, width - 1}) {
    int dark = 0;
    for (int y = 0; y < height; y++) dark += image.get(x, y);
    if (mostlyDark(dark, height)) return true;
  }
  return false;
}

// The image inside a white margin of one word a side, so it is copied a word at a time.
constexpr int MARGIN = 32;
BitMatrix withWhiteMargin(const BitMatrix& image) {
  const int width = image.Width(), height = image.Height(), words = image.RowSize();
  BitMatrix padded(width + 2 * MARGIN, height + 2 * MARGIN);
  // The spare bits past the width in a row's last word must stay white in the margin.
  const std::uint32_t lastWordMask = width % 32 == 0 ? ~0u : (1u << (width % 32)) - 1;
  BitArray row(padded.Width());
  const auto& bits = image.Bits();
  for (int y = 0; y < height; y++) {
    row.clear();
    for (int w = 0; w < words; w++) {
      const std::uint32_t word =
          bits[static_cast<std::size_t>(y) * static_cast<std::size_t>(words) + static_cast<std::size_t>(w)];
      row.setBulk(MARGIN + 32 * w, w == words - 1 ? word & lastWordMask : word);
    }
    padded.setRow(y + MARGIN, row);
  }
  return padded;
}

// Where ink lies in blots a symbol could be: the centres of the connected groups of 8 x 8-pixel
// blocks that hold a dark pixel, where a group is 2 to 64 blocks each way, at most 10 times as
// long as it is high (a rectangular symbol is at most 6), and fills at least half of its box. The
// larger groups first, at most `limit`. A small symbol on a large page lies between the starting
// points of the wide search; its blot does not.
std::vector<std::array<int, 2>> inkBlots(const BitMatrix& image, std::size_t limit) {
  constexpr int BLOCK = 8;
  const int blocksX = (image.Width() + BLOCK - 1) / BLOCK;
  const int blocksY = (image.Height() + BLOCK - 1) / BLOCK;
  std::vector<std::uint8_t> inked(static_cast<std::size_t>(blocksX) * static_cast<std::size_t>(blocksY), 0);
  // A byte of a row word is one block's eight columns.
  const auto& bits = image.Bits();
  const auto rowSize = static_cast<std::size_t>(image.RowSize());
  for (int y = 0; y < image.Height(); ++y) {
    std::uint8_t* blockRow =
        inked.data() + static_cast<std::size_t>(y / BLOCK) * static_cast<std::size_t>(blocksX);
    const std::uint32_t* words = bits.data() + static_cast<std::size_t>(y) * rowSize;
    for (std::size_t w = 0; w < rowSize; ++w) {
      if (words[w] == 0) continue;
      for (int b = 0; b < 4; ++b)
        if ((words[w] >> (8 * b)) & 0xFFu) {
          const std::size_t bx = 4 * w + static_cast<std::size_t>(b);
          if (bx < static_cast<std::size_t>(blocksX)) blockRow[bx] = 1;
        }
    }
  }
  struct Blot {
    int area, x, y;
  };
  std::vector<Blot> blots;
  std::vector<std::size_t> stack;
  for (std::size_t start = 0; start < inked.size(); ++start) {
    if (inked[start] != 1) continue;
    // One group, 4-connected, marked 2 as it is taken.
    int minX = blocksX, minY = blocksY, maxX = -1, maxY = -1, area = 0;
    inked[start] = 2;
    stack.assign(1, start);
    while (!stack.empty()) {
      const std::size_t at = stack.back();
      stack.pop_back();
      const int bx = static_cast<int>(at % static_cast<std::size_t>(blocksX));
      const int by = static_cast<int>(at / static_cast<std::size_t>(blocksX));
      ++area;
      minX = std::min(minX, bx);
      maxX = std::max(maxX, bx);
      minY = std::min(minY, by);
      maxY = std::max(maxY, by);
      const auto take = [&](int nx, int ny) {
        if (nx < 0 || ny < 0 || nx >= blocksX || ny >= blocksY) return;
        const std::size_t next =
            static_cast<std::size_t>(ny) * static_cast<std::size_t>(blocksX) + static_cast<std::size_t>(nx);
        if (inked[next] != 1) return;
        inked[next] = 2;
        stack.push_back(next);
      };
      take(bx - 1, by);
      take(bx + 1, by);
      take(bx, by - 1);
      take(bx, by + 1);
    }
    const int w = maxX - minX + 1, h = maxY - minY + 1;
    if (w < 2 || h < 2 || w > 64 || h > 64 || w > 10 * h || h > 10 * w || 2 * area < w * h) continue;
    blots.push_back({area, (minX + maxX + 1) * BLOCK / 2, (minY + maxY + 1) * BLOCK / 2});
  }
  std::stable_sort(blots.begin(), blots.end(), [](const Blot& a, const Blot& b) { return a.area > b.area; });
  std::vector<std::array<int, 2>> centres;
  for (std::size_t i = 0; i < blots.size() && i < limit; ++i)
    centres.push_back({std::min(blots[i].x, image.Width() - 1), std::min(blots[i].y, image.Height() - 1)});
  return centres;
}

}  // namespace

std::shared_ptr<Common::DecoderResult> DataMatrixReader::decodeEitherWay(const BitMatrix& bits) {
  if (auto result = decoder.decode(bits)) return result;
  return decoder.decode(antiTransposed(bits));
}

std::shared_ptr<Result> DataMatrixReader::decode(BinaryBitmap& image, const DecodeHintsPtr& hints) {
  const auto blackMatrix = image.BlackMatrix();
  if (!blackMatrix) return nullptr;

  std::shared_ptr<Common::DecoderResult> decoderResult;
  std::vector<ResultPoint> points;
  try {
    if (hints && hints->has(DecodeHintType::PURE_BARCODE)) {
      if (auto bits = extractPureBits(*blackMatrix)) decoderResult = decodeEitherWay(*bits);
    } else {
      Internal::Detector detector(*blackMatrix);
      if (auto detectorResult = detector.detect()) {
        decoderResult = decoder.decode(*detectorResult->Bits());
        if (decoderResult) points = detectorResult->Points();
      }
    }
    // Writers often draw the symbol with no quiet zone, so the search for white around it runs off
    // the image; inside a white margin the same detection finds it.
    std::optional<BitMatrix> padded;
    if (!decoderResult && touchesTheEdge(*blackMatrix)) padded = withWhiteMargin(*blackMatrix);
    auto tryCandidate = [&](const Common::DetectorResult& candidate, int offset) {
      decoderResult = decodeEitherWay(*candidate.Bits());
      if (decoderResult)
        for (const ResultPoint& p : candidate.Points()) points.emplace_back(p.X() - offset, p.Y() - offset);
      return decoderResult != nullptr;
    };
    if (padded) {
      if (auto detectorResult = Internal::Detector(*padded).detect()) tryCandidate(*detectorResult, MARGIN);
    }
    if (!decoderResult) {
      // Nothing found the standard way: search wider (and, for a pure image, as a general one).
      Internal::Detector wide(*blackMatrix);
      wide.useGrey(image.Source().get());
      wide.search([&](const Common::DetectorResult& c) { return tryCandidate(c, 0); }, hints.get());
    }
    if (!decoderResult) {
      // And from every blot of ink a symbol could be, for a small symbol far from the grid of
      // starting points on a large page.
      Internal::Detector(*blackMatrix)
          .searchFrom(
              inkBlots(*blackMatrix, Internal::Detector::MAX_SEARCH_STARTS),
              [&](const Common::DetectorResult& c) { return tryCandidate(c, 0); }, hints.get());
    }
    // The wider search inside the margin only where the picture looks like a symbol alone drawn
    // without a quiet zone: no larger than a megapixel, with a solid L along an edge. A texture
    // or photo that merely runs to the edge then costs little more.
    if (!decoderResult && padded &&
        static_cast<long long>(blackMatrix->Width()) * blackMatrix->Height() <= (1 << 20) &&
        darkLineAlongAnEdge(*blackMatrix)) {
      Internal::Detector wide(*padded);
      wide.useGrey(image.Source().get(), MARGIN);
      wide.search([&](const Common::DetectorResult& c) { return tryCandidate(c, MARGIN); }, hints.get());
    }
  } catch (const ReaderException&) {
    return nullptr;
  }
  if (!decoderResult) return nullptr;

  auto result = std::make_shared<Result>(decoderResult->Text(), decoderResult->RawBytes(), points,
                                         BarcodeFormat::DATA_MATRIX);
  if (const auto& byteSegments = decoderResult->ByteSegments())
    result->putMetadata(ResultMetadataType::BYTE_SEGMENTS, *byteSegments);
  if (const auto& ecLevel = decoderResult->ECLevel())
    result->putMetadata(ResultMetadataType::ERROR_CORRECTION_LEVEL, *ecLevel);
  return result;
}

std::optional<BitMatrix> DataMatrixReader::extractPureBits(const BitMatrix& image) {
  const auto leftTopBlack = image.getTopLeftOnBit();
  const auto rightBottomBlack = image.getBottomRightOnBit();
  if (!leftTopBlack || !rightBottomBlack) return std::nullopt;

  const auto size = moduleSize(*leftTopBlack, image);
  if (!size) return std::nullopt;
  const int module = *size;

  int top = (*leftTopBlack)[1];
  const int bottom = (*rightBottomBlack)[1];
  int left = (*leftTopBlack)[0];
  const int right = (*rightBottomBlack)[0];

  const int matrixWidth = (right - left + 1) / module;
  const int matrixHeight = (bottom - top + 1) / module;
  if (matrixWidth <= 0 || matrixHeight <= 0) return std::nullopt;
  // No symbol is larger than 144 modules a side; a bigger grid would only fail later.
  if (matrixWidth > 144 || matrixHeight > 144) return std::nullopt;

  const int nudge = module / 2;
  top += nudge;
  left += nudge;

  BitMatrix bits(matrixWidth, matrixHeight);
  for (int y = 0; y < matrixHeight; y++) {
    const int iOffset = top + y * module;
    if (iOffset >= image.Height()) return std::nullopt;
    for (int x = 0; x < matrixWidth; x++) {
      const int xOffset = left + x * module;
      if (xOffset >= image.Width()) return std::nullopt;
      if (image.get(xOffset, iOffset)) bits.set(x, y);
    }
  }
  return bits;
}

}  // namespace Kodrin::DataMatrix
