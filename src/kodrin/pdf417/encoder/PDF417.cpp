// Symbol generation: dimensions, data and error-correction codewords, and the row layout.
#include "kodrin/pdf417/encoder/PDF417.h"

#include <cmath>

#include "kodrin/core/Errors.h"
#include "kodrin/pdf417/PDF417CodewordTable.h"
#include "kodrin/pdf417/encoder/PDF417ErrorCorrection.h"

namespace Kodrin::PDF417::Internal {

namespace {

constexpr std::uint32_t START_PATTERN = 0x1FEA8;  // 17 modules
constexpr std::uint32_t STOP_PATTERN = 0x3FA29;   // 18 modules
constexpr int MAX_CODEWORDS = 928;                // in the whole symbol

// This equals ceil((m + 1 + k) / c), where the 1 is the length descriptor. For example, m = 10, k
// = 8, c = 4 gives 5 rows, and m = 11 also gives 5, because 4 * 6 >= 24 lowers 6 to 5.
int calculateNumberOfRows(int m, int k, int c) {
  int r = ((m + 1 + k) / c) + 1;
  if (c * r >= (m + 1 + k + c)) r--;
  return r;
}

int getNumberOfPadCodewords(int m, int k, int c, int r) {
  // These are the slots left for the descriptor and data once k error-correction codewords are
  // reserved; pads fill any beyond m + 1. For example, 4 * 5 - 8 = 12 slots against 11 needed
  // gives 1 pad.
  const int n = c * r - k;
  return n > m + 1 ? n - m - 1 : 0;
}

// The runs of the pattern's `length` low bits, first module = highest bit.
void encodeChar(std::uint32_t pattern, int length, BarcodeRow& logic) {
  // Bits are read from the highest of the `length` bits down. Each colour change flushes the
  // finished run, and the last run is flushed after the loop.
  std::uint32_t map = 1u << (length - 1);
  bool last = (pattern & map) != 0;
  int width = 0;
  for (int i = 0; i < length; i++) {
    const bool black = (pattern & map) != 0;
    if (last == black) {
      width++;
    } else {
      logic.addBar(last, width);
      last = black;
      width = 1;
    }
    map >>= 1;
  }
  logic.addBar(last, width);
}

void encodeLowLevel(const std::vector<int>& fullCodewords, int c, int r, int errorCorrectionLevel,
                    bool compact, BarcodeMatrix& logic) {
  std::size_t idx = 0;
  for (int y = 0; y < r; y++) {
    // Rows take codeword clusters 0, 1, 2 in turn, so each row is drawn from the table of its own
    // cluster.
    const int cluster = y % 3;
    logic.startRow();
    BarcodeRow& row = logic.getCurrentRow();
    encodeChar(START_PATTERN, 17, row);
    // The indicator values rise by 30 every three rows. They carry the row count, the column count
    // minus one, and the level, in an order that depends on the cluster. For example, r = 5, c =
    // 4, level 2 at y = 0 gives left 1 and right 3.
    const int base = 30 * (y / 3);
    int left = 0;
    int right = 0;
    if (cluster == 0) {
      left = base + (r - 1) / 3;
      right = base + c - 1;
    } else if (cluster == 1) {
      left = base + errorCorrectionLevel * 3 + (r - 1) % 3;
      right = base + (r - 1) / 3;
    } else {
      left = base + c - 1;
      right = base + errorCorrectionLevel * 3 + (r - 1) % 3;
    }
    const auto& patterns = CODEWORD_PATTERNS[static_cast<std::size_t>(cluster)];
    encodeChar(patterns[static_cast<std::size_t>(left)], 17, row);
    // `idx` runs on across rows, so row y reads codewords y * c to y * c + c - 1, and
    // `fullCodewords` needs at least c * r entries.
    for (int x = 0; x < c; x++) encodeChar(patterns[static_cast<std::size_t>(fullCodewords[idx++])], 17, row);
    if (compact) {
      encodeChar(STOP_PATTERN, 1, row);  // compact PDF417 ends each row with one bar
    } else {
      encodeChar(patterns[static_cast<std::size_t>(right)], 17, row);
      encodeChar(STOP_PATTERN, 18, row);
    }
  }
}

}  // namespace

void PDF417::setDimensions(int maxCols, int minCols, int maxRows, int minRows) {
  if (minCols < 1 || maxCols < minCols || maxCols > 30)
    throw ArgumentException("Columns must satisfy 1 <= minCols <= maxCols <= 30, but got " +
                            std::to_string(minCols) + ".." + std::to_string(maxCols));
  if (minRows < 3 || maxRows < minRows || maxRows > 90)
    throw ArgumentException("Rows must satisfy 3 <= minRows <= maxRows <= 90, but got " +
                            std::to_string(minRows) + ".." + std::to_string(maxRows));
  maxCols_ = maxCols;
  minCols_ = minCols;
  maxRows_ = maxRows;
  minRows_ = minRows;
}

std::optional<std::pair<int, int>> PDF417::determineDimensions(int sourceCodeWords,
                                                               int errorCorrectionCodeWords) const {
  float ratio = 0.0f;
  std::optional<std::pair<int, int>> dimension;
  // The row count never rises as columns grow, so once it falls below `minRows_`, every wider
  // choice does too.
  for (int cols = minCols_; cols <= maxCols_; cols++) {
    const int rows = calculateNumberOfRows(sourceCodeWords, errorCorrectionCodeWords, cols);
    if (rows < minRows_) break;
    if (rows > maxRows_) continue;
    // The standard allows 928 codewords in a symbol, padding included.
    if (cols * rows > MAX_CODEWORDS) continue;
    // The symbol's width in modules (data columns plus 69) times the module width, against its
    // height.
    const float newRatio =
        static_cast<float>((17 * cols + 69) * DEFAULT_MODULE_WIDTH) / static_cast<float>(rows * HEIGHT);
    // An earlier choice strictly closer to the preferred ratio stays; on a tie the wider wins.
    if (dimension && std::fabs(newRatio - static_cast<float>(PREFERRED_RATIO)) >
                         std::fabs(ratio - static_cast<float>(PREFERRED_RATIO)))
      continue;
    ratio = newRatio;
    dimension = std::make_pair(cols, rows);
  }
  // Limits larger than the message needs: the smallest symbol they allow.
  // (Not when those limits alone ask for more codewords than a symbol may hold.)
  if (!dimension && calculateNumberOfRows(sourceCodeWords, errorCorrectionCodeWords, minCols_) < minRows_ &&
      minCols_ * minRows_ <= MAX_CODEWORDS)
    dimension = std::make_pair(minCols_, minRows_);
  return dimension;
}

void PDF417::generateBarcodeLogic(std::string_view message, int errorCorrectionLevel) {
  const int errorCorrectionCodeWords =
      PDF417ErrorCorrection::getErrorCorrectionCodewordCount(errorCorrectionLevel);
  const auto highLevel =
      PDF417HighLevelEncoder::encodeHighLevel(message, compaction_, encoding_, disableEci_);
  const int sourceCodeWords = static_cast<int>(highLevel.size());
  // No symbol holds more than 928 codewords: say so before searching for dimensions.
  if (sourceCodeWords + errorCorrectionCodeWords + 1 > MAX_CODEWORDS) {
    std::size_t characters = 0;
    // Bytes that are not UTF-8 continuation bytes are counted, which gives the number of
    // characters.
    for (unsigned char ch : message)
      if ((ch & 0xC0u) != 0x80u) characters++;
    throw WriterException("Encoded message contains to many code words, message to big (" +
                          std::to_string(characters) + " bytes)");
  }
  const auto dimension = determineDimensions(sourceCodeWords, errorCorrectionCodeWords);
  if (!dimension) throw WriterException("Unable to fit message in columns");
  const auto [cols, rows] = *dimension;
  const int pad = getNumberOfPadCodewords(sourceCodeWords, errorCorrectionCodeWords, cols, rows);
  std::vector<int> codewords;
  codewords.reserve(static_cast<std::size_t>(cols * rows));
  // The descriptor counts itself, the data and the pads, but not the error-correction codewords.
  codewords.push_back(sourceCodeWords + pad + 1);  // the symbol length descriptor
  codewords.insert(codewords.end(), highLevel.begin(), highLevel.end());
  codewords.insert(codewords.end(), static_cast<std::size_t>(pad), 900);
  // The error correction covers the descriptor, data and pads. Afterwards the list holds exactly
  // cols * rows codewords, as `encodeLowLevel` needs.
  const auto ec = PDF417ErrorCorrection::generateErrorCorrection(codewords, errorCorrectionLevel);
  codewords.insert(codewords.end(), ec.begin(), ec.end());

  // The matrix starts before its first row, and each `startRow` call in `encodeLowLevel` moves it
  // on one row.
  barcodeMatrix_.emplace(rows, cols);
  encodeLowLevel(codewords, cols, rows, errorCorrectionLevel, compact_, *barcodeMatrix_);
}

}  // namespace Kodrin::PDF417::Internal
