// Aztec decoding: layer extraction, Reed-Solomon correction, unstuffing and the character tables.
#include "kodrin/aztec/decoder/Decoder.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "kodrin/aztec/AztecLayout.h"
#include "kodrin/common/CharacterSetECI.h"
#include "kodrin/common/CharacterSets.h"
#include "kodrin/common/reedsolomon/ReedSolomonDecoder.h"

namespace Kodrin::Aztec::Internal {

namespace {

enum class Table { UPPER = 0, LOWER = 1, MIXED = 2, DIGIT = 3, PUNCT = 4, BINARY = 5 };

// The character tables of ISO/IEC 24778, Table 2. "CTRL_" entries switch tables: the sixth
// character names the target table (U, L, M, P, D, B), the seventh is L for a latch and S for a
// shift. PUNCT code 0 is FLG(n), which this decoder handles before the table lookup.
constexpr std::array<std::string_view, 32> UPPER_TABLE = {
    "CTRL_PS", " ", "A", "B", "C", "D", "E",       "F",       "G",       "H",      "I",
    "J",       "K", "L", "M", "N", "O", "P",       "Q",       "R",       "S",      "T",
    "U",       "V", "W", "X", "Y", "Z", "CTRL_LL", "CTRL_ML", "CTRL_DL", "CTRL_BS"};

constexpr std::array<std::string_view, 32> LOWER_TABLE = {
    "CTRL_PS", " ", "a", "b", "c", "d", "e",       "f",       "g",       "h",      "i",
    "j",       "k", "l", "m", "n", "o", "p",       "q",       "r",       "s",      "t",
    "u",       "v", "w", "x", "y", "z", "CTRL_US", "CTRL_ML", "CTRL_DL", "CTRL_BS"};

constexpr std::array<std::string_view, 32> MIXED_TABLE = {
    "CTRL_PS", " ",    "\x01", "\x02", "\x03", "\x04", "\x05",    "\x06",    "\x07",    "\x08",   "\x09",
    "\x0a",    "\x0b", "\x0c", "\x0d", "\x1b", "\x1c", "\x1d",    "\x1e",    "\x1f",    "@",      "\\",
    "^",       "_",    "`",    "|",    "~",    "\x7f", "CTRL_LL", "CTRL_UL", "CTRL_PL", "CTRL_BS"};

constexpr std::array<std::string_view, 32> PUNCT_TABLE = {
    "FLG(n)", "\r", "\r\n", ". ", ", ", ": ", "!", "\"", "#", "$", "%", "&", "'", "(", ")", "*",
    "+",      ",",  "-",    ".",  "/",  ":",  ";", "<",  "=", ">", "?", "[", "]", "{", "}", "CTRL_UL"};

constexpr std::array<std::string_view, 16> DIGIT_TABLE = {
    "CTRL_PS", " ", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ",", ".", "CTRL_UL", "CTRL_US"};

static_assert(UPPER_TABLE[27] == "Z" && LOWER_TABLE[27] == "z" && MIXED_TABLE[27] == "\x7f" &&
              PUNCT_TABLE[30] == "}" && DIGIT_TABLE[11] == "9");

std::string_view character(Table table, int code) {
  switch (table) {
    case Table::UPPER:
      return UPPER_TABLE[static_cast<std::size_t>(code)];
    case Table::LOWER:
      return LOWER_TABLE[static_cast<std::size_t>(code)];
    case Table::MIXED:
      return MIXED_TABLE[static_cast<std::size_t>(code)];
    case Table::PUNCT:
      return PUNCT_TABLE[static_cast<std::size_t>(code)];
    case Table::DIGIT:
      return DIGIT_TABLE[static_cast<std::size_t>(code)];
    case Table::BINARY:
      break;
  }
  return {};
}

// The table a control entry's letter names; UPPER for any other letter.
Table getTable(char t) {
  switch (t) {
    case 'L':
      return Table::LOWER;
    case 'P':
      return Table::PUNCT;
    case 'M':
      return Table::MIXED;
    case 'D':
      return Table::DIGIT;
    case 'B':
      return Table::BINARY;
    default:
      return Table::UPPER;
  }
}

// The group separator that stands for an FNC1 inside the data (GS1 element strings).
constexpr std::uint8_t GS = 0x1D;

// Decoded bytes with the character set they are in, converted to UTF-8 whenever an ECI changes
// the set and at the end.
class TextBuilder {
 public:
  void append(std::string_view s) { bytes_.insert(bytes_.end(), s.begin(), s.end()); }
  void append(std::uint8_t b) { bytes_.push_back(b); }
  bool empty() const noexcept { return bytes_.empty() && text_.empty(); }
  void setCharset(std::string charset) {
    flush();
    charset_ = std::move(charset);
  }
  std::string finish() {
    flush();
    return std::move(text_);
  }

 private:
  void flush() {
    if (bytes_.empty()) return;
    auto decoded = Common::CharacterSets::decode(bytes_, charset_);
    text_ += decoded ? *decoded : std::string(bytes_.begin(), bytes_.end());
    bytes_.clear();
  }

  std::vector<std::uint8_t> bytes_;
  std::string charset_ = "ISO-8859-1";  // what Aztec bytes mean until an ECI says otherwise
  std::string text_;
};

}  // namespace

int Decoder::readCode(const std::vector<bool>& rawbits, int startIndex, int length) {
  int res = 0;
  for (int i = startIndex; i < startIndex + length; i++) {
    res <<= 1;
    if (rawbits[static_cast<std::size_t>(i)]) res |= 1;
  }
  return res;
}

std::optional<std::vector<bool>> Decoder::extractBits(const BitMatrix& matrix, bool compact, int layers) {
  if (!validLayers(compact, layers)) return std::nullopt;
  const int size = matrixSize(compact, layers);
  if (matrix.Width() != size || matrix.Height() != size) return std::nullopt;
  std::vector<bool> rawbits(static_cast<std::size_t>(totalBitsInLayer(layers, compact)));
  forEachDataModule(compact, layers, [&](int bit, int x, int y) {
    rawbits[static_cast<std::size_t>(bit)] = matrix.get(x, y);
  });
  return rawbits;
}

std::optional<std::vector<bool>> Decoder::correctBits(const std::vector<bool>& rawbits, int layers,
                                                      int nbDataBlocks, int* errorsCorrected) {
  if (layers < 1 || layers > MAX_LAYERS_FULL) return std::nullopt;
  const int size = codewordSize(layers);
  const auto& field = fieldForWordSize(size);

  const int totalBits = static_cast<int>(rawbits.size());
  const int numCodewords = totalBits / size;
  const int offset = totalBits % size;  // the start pad in front of the first codeword
  if (nbDataBlocks < 1 || numCodewords < nbDataBlocks) return std::nullopt;
  const int numECCodewords = numCodewords - nbDataBlocks;

  std::vector<int> dataWords(static_cast<std::size_t>(numCodewords));
  for (int i = 0; i < numCodewords; i++)
    dataWords[static_cast<std::size_t>(i)] = readCode(rawbits, offset + i * size, size);

  const auto changed = Common::ReedSolomon::ReedSolomonDecoder(field).correct(dataWords, numECCodewords);
  if (!changed) return std::nullopt;
  if (errorsCorrected) *errorsCorrected = *changed;

  // Stuffing: no data word is all zeros or all ones; 1 and mask - 1 stand for size - 1 zeros or
  // ones followed by a bit the encoder added so the word would not be all one value.
  const int mask = (1 << size) - 1;
  std::vector<bool> corrected;
  corrected.reserve(static_cast<std::size_t>(nbDataBlocks * size));
  for (int i = 0; i < nbDataBlocks; i++) {
    const int dataWord = dataWords[static_cast<std::size_t>(i)];
    if (dataWord == 0 || dataWord == mask) return std::nullopt;
    if (dataWord == 1 || dataWord == mask - 1) {
      corrected.insert(corrected.end(), static_cast<std::size_t>(size - 1), dataWord > 1);
    } else {
      for (int bit = size - 1; bit >= 0; bit--) corrected.push_back(((dataWord >> bit) & 1) != 0);
    }
  }
  return corrected;
}

std::optional<std::string> Decoder::highLevelDecode(const std::vector<bool>& correctedBits) {
  const int endIndex = static_cast<int>(correctedBits.size());
  Table latchTable = Table::UPPER;  // the table in effect after a shifted character
  Table shiftTable = Table::UPPER;  // the table of the next code
  TextBuilder result;
  int index = 0;
  auto remaining = [&] { return endIndex - index; };

  while (index < endIndex) {
    if (shiftTable == Table::BINARY) {
      if (remaining() < 5) break;
      int length = readCode(correctedBits, index, 5);
      index += 5;
      if (length == 0) {
        if (remaining() < 11) break;
        length = readCode(correctedBits, index, 11) + 31;
        index += 11;
      }
      for (int charCount = 0; charCount < length; charCount++) {
        if (remaining() < 8) {
          // Pad bits can look like the start of a run; a run that breaks off after some of its
          // bytes is damage, and would be a shortened text.
          if (charCount > 0) return std::nullopt;
          index = endIndex;
          break;
        }
        result.append(static_cast<std::uint8_t>(readCode(correctedBits, index, 8)));
        index += 8;
      }
      shiftTable = latchTable;
      continue;
    }

    const int size = shiftTable == Table::DIGIT ? 4 : 5;
    if (remaining() < size) break;
    const int code = readCode(correctedBits, index, size);
    index += size;

    if (shiftTable == Table::PUNCT && code == 0) {
      // FLG(n): n = 0 is FNC1, 1-6 announce an ECI of n digits, 7 is reserved.
      if (remaining() < 3) break;
      const int n = readCode(correctedBits, index, 3);
      index += 3;
      if (n == 7) return std::nullopt;
      if (n == 0) {
        // An FNC1 in front of the data marks a GS1 symbol and stands for no character.
        if (!result.empty()) result.append(GS);
      } else {
        if (remaining() < 4 * n) return std::nullopt;
        int eci = 0;
        for (int i = 0; i < n; i++) {
          const int digit = readCode(correctedBits, index, 4) - 2;
          index += 4;
          if (digit < 0 || digit > 9) return std::nullopt;
          eci = eci * 10 + digit;
        }
        const auto charset = Common::CharacterSetECI::getCharacterSetECIByValue(eci);
        if (!charset) return std::nullopt;
        result.setCharset(charset->EncodingName());
      }
      shiftTable = latchTable;
      continue;
    }

    const std::string_view str = character(shiftTable, code);
    if (str.starts_with("CTRL_")) {
      // A shift leaves the latched table alone, so after the shifted character (or binary run)
      // decoding returns to it, also when the shift was read inside another shift.
      shiftTable = getTable(str[5]);
      if (str[6] == 'L') latchTable = shiftTable;
    } else {
      result.append(str);
      shiftTable = latchTable;
    }
  }
  return result.finish();
}

std::shared_ptr<Common::DecoderResult> Decoder::decode(const AztecDetectorResult& detectorResult) {
  if (!detectorResult.Bits()) return nullptr;
  const auto rawbits =
      extractBits(*detectorResult.Bits(), detectorResult.isCompact(), detectorResult.NbLayers());
  if (!rawbits) return nullptr;
  int errorsCorrected = 0;
  const auto correctedBits =
      correctBits(*rawbits, detectorResult.NbLayers(), detectorResult.NbDatablocks(), &errorsCorrected);
  if (!correctedBits) return nullptr;
  auto text = highLevelDecode(*correctedBits);
  if (!text) return nullptr;
  auto result =
      std::make_shared<Common::DecoderResult>(std::nullopt, std::move(*text), std::nullopt, std::nullopt);
  result->setErrorsCorrected(errorsCorrected);
  return result;
}

}  // namespace Kodrin::Aztec::Internal
