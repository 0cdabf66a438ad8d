// The PDF417 writer: hints, encoding, orientation and scaling.
#include "kodrin/pdf417/PDF417Writer.h"

#include <cstdint>

#include "kodrin/core/Checked.h"
#include "kodrin/core/Errors.h"
#include "kodrin/writer/WriterHints.h"

namespace Kodrin::PDF417 {

namespace {

using Rows = std::vector<std::vector<std::uint8_t>>;

// A quarter turn: new row j, column (rows - 1 - i) = old row i, column j.
Rows rotateArray(const Rows& bitarray) {
  // An empty input gives an empty result, since cols is then 0. For 2 rows of 3, temp holds 3 rows
  // of 2, and bitarray[0][2] lands at temp[2][1].
  const std::size_t rows = bitarray.size();
  const std::size_t cols = rows ? bitarray[0].size() : 0;
  Rows temp(cols, std::vector<std::uint8_t>(rows));
  for (std::size_t ii = 0; ii < rows; ii++) {
    const std::size_t inverseii = rows - ii - 1;
    for (std::size_t jj = 0; jj < cols; jj++) temp[jj][inverseii] = bitarray[ii][jj];
  }
  return temp;
}

// The module rows (last symbol row first) upside down into a matrix with `margin` all round, so
// the symbol's first row is at the top.
BitMatrix bitMatrixFromBitArray(const Rows& input, int margin) {
  // The width is taken from the first row, so every row is expected to have that length. Both
  // sizes are computed in 64 bits so that checkedSize sees the true size before it is narrowed to
  // int.
  const std::int64_t width =
      static_cast<std::int64_t>(input[0].size()) + 2 * static_cast<std::int64_t>(margin);
  const std::int64_t height = static_cast<std::int64_t>(input.size()) + 2 * static_cast<std::int64_t>(margin);
  checkedSize(width, height, 1, "Barcode size");
  BitMatrix output(static_cast<int>(width), static_cast<int>(height));
  // Output rows are filled from the bottom of the area inside the margin upwards. For 3 input rows
  // and margin 2, height is 7 and input rows 0, 1 and 2 go to y = 4, 3 and 2.
  int yOutput = static_cast<int>(height) - margin - 1;
  for (std::size_t y = 0; y < input.size(); y++, yOutput--) {
    const auto& row = input[y];
    for (std::size_t x = 0; x < row.size(); x++)
      if (row[x] == 1) output.set(static_cast<int>(x) + margin, yOutput);
  }
  return output;
}

BitMatrix bitMatrixFromEncoder(Internal::PDF417& encoder, const std::string& contents,
                               int errorCorrectionLevel, int width, int height, int margin) {
  encoder.generateBarcodeLogic(contents, errorCorrectionLevel);
  constexpr int aspectRatio = 4;
  constexpr int moduleWidth = 2;
  const auto& matrix = *encoder.BarcodeMatrix();
  // This is the base scale: each module is 2 pixels wide and 8 tall.
  Rows originalScale = matrix.getScaledMatrix(moduleWidth, moduleWidth * aspectRatio);
  bool rotated = false;
  // The symbol is turned a quarter when the requested shape (taller than wide) disagrees with the
  // symbol's own shape (more rows than columns). A 200 by 100 request for a symbol wider than tall
  // keeps it as it is.
  if ((height > width) != (originalScale[0].size() < originalScale.size())) {
    originalScale = rotateArray(originalScale);
    rotated = true;
  }
  // Each scale is the whole number of times the base size fits the request. A request smaller than
  // the symbol gives 0, and the symbol is then emitted at base scale.
  const int scaleX = width / static_cast<int>(originalScale[0].size());
  const int scaleY = height / static_cast<int>(originalScale.size());
  const int scale = std::min(scaleX, scaleY);
  // For example, 300 pixels across for a symbol 140 wide gives a scale of 2. A scale of 1 or 0
  // keeps the base-scale rows.
  if (scale > 1) {
    checkedSize(static_cast<std::int64_t>(originalScale[0].size()) * scale,
                static_cast<std::int64_t>(originalScale.size()) * scale, 1, "Barcode size");
    // The symbol is rescaled from the unrotated matrix, so the quarter turn has to be applied
    // again here.
    Rows scaledMatrix = matrix.getScaledMatrix(scale * moduleWidth, scale * moduleWidth * aspectRatio);
    if (rotated) scaledMatrix = rotateArray(scaledMatrix);
    return bitMatrixFromBitArray(scaledMatrix, margin);
  }
  return bitMatrixFromBitArray(originalScale, margin);
}

}  // namespace

BitMatrix PDF417Writer::encode(const std::string& contents, BarcodeFormat format, int width, int height,
                               const EncodeHints* hints) {
  // The format is checked before any hint is read or any encoder state is set.
  if (format != BarcodeFormat::PDF_417)
    throw ArgumentException("Can only encode PDF_417, but got " + toString(format));
  Internal::PDF417 encoder;
  int errorCorrectionLevel = DEFAULT_ERROR_CORRECTION_LEVEL;
  const int margin = marginFromHints(hints, WHITE_SPACE);
  if (hints) {
    if (const bool* compact = hints->get<bool>(EncodeHintType::PDF417_COMPACT)) encoder.setCompact(*compact);
    if (const Compaction* compaction = hints->get<Compaction>(EncodeHintType::PDF417_COMPACTION))
      encoder.setCompaction(*compaction);
    // A dimensions hint that holds an empty pointer is ignored. The limits are passed as max then
    // min columns, then max then min rows.
    if (const auto* dimensions =
            hints->get<std::shared_ptr<const Dimensions>>(EncodeHintType::PDF417_DIMENSIONS);
        dimensions && *dimensions)
      encoder.setDimensions((*dimensions)->MaxCols(), (*dimensions)->MinCols(), (*dimensions)->MaxRows(),
                            (*dimensions)->MinRows());
    // An ERROR_CORRECTION value of any other type keeps DEFAULT_ERROR_CORRECTION_LEVEL.
    if (const HintValue* level = hints->find(EncodeHintType::ERROR_CORRECTION)) {
      if (const auto* typed = std::get_if<PDF417ErrorCorrectionLevel>(level))
        errorCorrectionLevel = static_cast<int>(*typed);
      else if (const int* number = std::get_if<int>(level))
        errorCorrectionLevel = *number;
    }
    if (const std::string* encoding = hints->get<std::string>(EncodeHintType::CHARACTER_SET))
      encoder.setEncoding(*encoding);
    if (const bool* disableEci = hints->get<bool>(EncodeHintType::DISABLE_ECI))
      encoder.setDisableEci(*disableEci);
  }
  return bitMatrixFromEncoder(encoder, contents, errorCorrectionLevel, width, height, margin);
}

}  // namespace Kodrin::PDF417
