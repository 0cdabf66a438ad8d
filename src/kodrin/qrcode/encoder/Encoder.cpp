// Text to QR Code symbol: mode choice, bit stream, version choice, error correction, mask choice.
#include "kodrin/qrcode/encoder/Encoder.h"

#include <algorithm>
#include <array>
#include <climits>
#include <limits>

#include "kodrin/common/CharacterSetECI.h"
#include "kodrin/common/CharacterSets.h"
#include "kodrin/common/reedsolomon/GenericGF.h"
#include "kodrin/common/reedsolomon/ReedSolomonEncoder.h"
#include "kodrin/core/Checked.h"
#include "kodrin/core/Errors.h"
#include "kodrin/qrcode/decoder/DataMask.h"
#include "kodrin/qrcode/encoder/BlockPair.h"
#include "kodrin/qrcode/encoder/MaskUtil.h"
#include "kodrin/qrcode/encoder/MatrixUtil.h"

namespace Kodrin::QrCode::Internal {

using Common::CharacterSetECI;
using Common::CharacterSets;
using Common::ReedSolomon::GenericGF;
using Common::ReedSolomon::ReedSolomonEncoder;

namespace {

// ISO/IEC 18004, alphanumeric mode encoding: the value of each character U+0000..U+005F, -1 for
// the characters the mode cannot hold.
constexpr std::array<std::int8_t, 96> ALPHANUMERIC_TABLE = {
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 0x00-0x0f
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 0x10-0x1f
    36, -1, -1, -1, 37, 38, -1, -1, -1, -1, 39, 40, -1, 41, 42, 43,  // 0x20-0x2f  SP $ % * + - . /
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  44, -1, -1, -1, -1, -1,  // 0x30-0x3f  0-9 :
    -1, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,  // 0x40-0x4f  A-O
    25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, -1, -1, -1, -1, -1,  // 0x50-0x5f  P-Z
};

// The byte with index `i` of a bit stream (8 bits from bit 8i, first bit most significant).
void bitsToBytes(const BitArray& bits, int bitOffset, std::span<std::uint8_t> out) {
  // Copies out.size() whole bytes starting at bit bitOffset into out, beginning at its first
  // element.
  bits.toBytes(bitOffset, out, 0, static_cast<int>(out.size()));
}

std::vector<std::uint8_t> ecBytesWith(ReedSolomonEncoder& rs, std::span<const std::uint8_t> dataBytes,
                                      int numEcBytesInBlock) {
  // The buffer holds the data words followed by room for the check words; a negative check count
  // is clamped to zero in the size.
  std::vector<int> toEncode(dataBytes.size() + static_cast<std::size_t>(std::max(numEcBytesInBlock, 0)));
  std::copy(dataBytes.begin(), dataBytes.end(), toEncode.begin());
  rs.encode(toEncode, numEcBytesInBlock);
  // The encoder writes the check words into the tail, which is returned; for example 15 data and
  // 18 check words give a 33-entry buffer whose entries 15 to 32 come back.
  return std::vector<std::uint8_t>(toEncode.end() - numEcBytesInBlock, toEncode.end());
}

// Inverts the data cells where mask `Mask` holds. One instance per mask, so the condition is
// known at compile time instead of being chosen again for every cell.
template <int Mask>
void applyDataMaskFor(std::span<const std::uint8_t> isData, int width, std::span<std::uint8_t> cells) {
  // Built at compile time from the template argument, so each instance tests one fixed condition.
  constexpr DataMask mask(Mask);
  // The height comes from the cell count; a zero width yields no rows instead of a division by
  // zero.
  const int height = width == 0 ? 0 : static_cast<int>(cells.size()) / width;
  for (int y = 0; y < height; y++) {
    const std::size_t rowStart = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    for (int x = 0; x < width; x++) {
      const std::size_t i = rowStart + static_cast<std::size_t>(x);
      // isData is 1 only for data cells, so the AND is 1 only where a data cell is masked, and the
      // XOR flips that cell between 0 and 1 while function cells stay unchanged.
      cells[i] ^= static_cast<std::uint8_t>(isData[i] & static_cast<std::uint8_t>(mask.isMasked(y, x)));
    }
  }
}

void applyDataMask(int maskPattern, std::span<const std::uint8_t> isData, int width,
                   std::span<std::uint8_t> cells) {
  using Apply = void (*)(std::span<const std::uint8_t>, int, std::span<std::uint8_t>);
  // One instantiation per mask, indexed by mask number; maskPattern must lie in 0 to
  // NUM_MASK_PATTERNS - 1, as this index is not checked.
  static constexpr Apply APPLY[QRCode::NUM_MASK_PATTERNS] = {
      &applyDataMaskFor<0>, &applyDataMaskFor<1>, &applyDataMaskFor<2>, &applyDataMaskFor<3>,
      &applyDataMaskFor<4>, &applyDataMaskFor<5>, &applyDataMaskFor<6>, &applyDataMaskFor<7>};
  APPLY[maskPattern](isData, width, cells);
}

}  // namespace

// The steps run in a fixed order: mode from content and character set, header and data bits,
// version from their total, count field of that version, padding to the data capacity,
// interleaving with check words, then mask choice and layout.
QRCode Encoder::encode(const std::string& content, const ErrorCorrectionLevel& ecLevel,
                       const EncodeHints* hints) {
  // No text longer than this fits any symbol: version 40 holds at most 7089 characters (numeric)
  // or 2953 bytes in a character set, and no set needs fewer than a third of the UTF-8 bytes.
  // Refusing it here bounds the work and memory a huge text could cost.
  if (content.size() > MAX_CONTENT_BYTES) throw WriterException("Data too big");
  // Step 1: the character set of byte mode.
  std::string encoding = DEFAULT_BYTE_MODE_ENCODING;
  // Without the hint an ECI designator is written whenever the character set needs one.
  bool disableECI = false;
  if (hints) {
    if (const std::string* cs = hints->get<std::string>(EncodeHintType::CHARACTER_SET)) encoding = *cs;
    if (const bool* d = hints->get<bool>(EncodeHintType::DISABLE_ECI)) disableECI = *d;
  }

  const Mode& mode = chooseMode(content, encoding);

  // The header: an ECI designator for a byte-mode character set other than the default one, then
  // the mode indicator. The ECI bits count towards the version choice like any others.
  BitArray headerBits;
  // Only byte mode with a non-default character set gets a designator; a set with no ECI value
  // gets none and is still encoded in that set.
  if (mode == Mode::BYTE && encoding != DEFAULT_BYTE_MODE_ENCODING && !disableECI) {
    if (const std::optional<int> eci = getECIValueForEncoding(encoding)) appendECI(*eci, headerBits);
  }
  appendModeInfo(mode, headerBits);

  BitArray dataBits;
  // The data bits come without the count field, whose width depends on the version not yet chosen.
  appendBytes(content, mode, dataBits, encoding);

  // The count field grows with the version, so the version is chosen twice: first with the
  // smallest field, then with the field of that provisional version.
  const auto bitsWithCountFor = [&](int versionNumber) {
    // Summed in 64 bits, so a huge data stream cannot overflow int.
    return static_cast<std::int64_t>(headerBits.Size()) + mode.getCharacterCountBits(versionNumber) +
           dataBits.Size();
  };
  // Clamping keeps an oversize total from wrapping to a negative count, which would fit version 1;
  // INT_MAX fits no version and chooseVersion throws.
  const auto clampBits = [](std::int64_t n) {
    return static_cast<int>(std::min<std::int64_t>(n, std::numeric_limits<int>::max()));
  };
  // A wider count field can push the total past the provisional version's capacity, so the second
  // pass can pick a larger version than the first.
  const Version& provisional = chooseVersion(clampBits(bitsWithCountFor(1)), ecLevel);
  const Version& version = chooseVersion(clampBits(bitsWithCountFor(provisional.VersionNumber())), ecLevel);

  BitArray headerAndDataBits;
  headerAndDataBits.appendBitArray(headerBits);
  // Byte mode counts bytes in the chosen character set; Kanji counts 13-bit characters; the
  // other modes hold one byte per (ASCII) character.
  int numLetters = static_cast<int>(content.size());
  // Byte mode writes 8 bits per encoded byte, so the byte count is the bit count divided by eight,
  // not the UTF-8 length of content.
  if (mode == Mode::BYTE) numLetters = dataBits.SizeInBytes();
  // Each Kanji character takes 13 bits, so the bit count divided by 13 is the character count.
  if (mode == Mode::KANJI) numLetters = dataBits.Size() / 13;
  // Throws when the count does not fit the version's count field.
  appendLengthInfo(numLetters, version, mode, headerAndDataBits);
  headerAndDataBits.appendBitArray(dataBits);

  const Version::ECBlocks& ecBlocks = version.getECBlocksForLevel(ecLevel);
  // The data capacity is what remains of the codewords after the check words of the chosen level.
  const int numDataBytes = version.TotalCodewords() - ecBlocks.TotalECCodewords();
  // Pads the bit stream to exactly numDataBytes bytes, which interleaveWithECBytes requires.
  terminateBits(numDataBytes, headerAndDataBits);

  const BitArray finalBits =
      interleaveWithECBytes(headerAndDataBits, version.TotalCodewords(), numDataBytes, ecBlocks.NumBlocks());

  QRCode qrCode;
  // The symbol keeps its own level obtained by ordinal rather than the caller's reference.
  qrCode.setECLevel(ErrorCorrectionLevel::forOrdinal(ecLevel.Ordinal()));
  qrCode.setMode(&mode);
  qrCode.setVersion(&version);

  const int dimension = version.DimensionForVersion();
  ByteMatrix matrix(dimension, dimension);
  // chooseMaskPattern uses matrix as scratch and leaves the last candidate in it; buildMatrix then
  // lays out the symbol with the chosen mask.
  const int maskPattern = chooseMaskPattern(finalBits, ecLevel, version, matrix);
  qrCode.setMaskPattern(maskPattern);
  MatrixUtil::buildMatrix(finalBits, ecLevel, version, maskPattern, matrix);
  qrCode.setMatrix(std::move(matrix));
  return qrCode;
}

int Encoder::calculateMaskPenalty(const ByteMatrix& matrix) {
  // Delegates to MaskUtil so the penalty in mask choice matches MaskUtil's scoring.
  return MaskUtil::calculateMaskPenalty(matrix);
}

int Encoder::getAlphanumericCode(int code) noexcept {
  // Values outside 0 to 95, including the bytes 0x80 to 0xFF chooseMode passes, return -1 instead
  // of indexing past the table.
  if (code >= 0 && code < static_cast<int>(ALPHANUMERIC_TABLE.size()))
    return ALPHANUMERIC_TABLE[static_cast<std::size_t>(code)];
  return -1;
}

const Mode& Encoder::chooseMode(std::string_view content, std::string_view encoding) {
  // With Shift_JIS the result is Kanji or byte mode only, never numeric or alphanumeric, even for
  // digits.
  if (encoding == "Shift_JIS") return isOnlyDoubleByteKanji(content) ? Mode::KANJI : Mode::BYTE;
  bool hasNumeric = false;
  bool hasAlphanumeric = false;
  // Bytes are enough: every character of the two small modes is ASCII, and any byte of a
  // multi-byte UTF-8 sequence is >= 0x80, which decides byte mode at once.
  for (const char ch : content) {
    const int c = static_cast<unsigned char>(ch);
    // For example "123" gives numeric, "AB1" alphanumeric and "ab" byte, as lowercase letters are
    // -1 in the table; empty content gives byte mode.
    if (c >= '0' && c <= '9') {
      hasNumeric = true;
    } else if (getAlphanumericCode(c) != -1) {
      hasAlphanumeric = true;
    } else {
      return Mode::BYTE;
    }
  }
  if (hasAlphanumeric) return Mode::ALPHANUMERIC;
  if (hasNumeric) return Mode::NUMERIC;
  return Mode::BYTE;
}

bool Encoder::isOnlyDoubleByteKanji(std::string_view content) {
  const auto bytes = CharacterSets::tryEncode(content, "Shift_JIS");
  // Content that Shift_JIS cannot hold is not Kanji.
  if (!bytes) return false;
  const std::size_t length = bytes->size();
  // An odd byte count means at least one single-byte character, which Kanji mode cannot hold.
  if (length % 2 != 0) return false;
  for (std::size_t i = 0; i < length; i += 2) {
    const int byte1 = (*bytes)[i];
    // Only the lead byte of each pair is checked, against 0x81 to 0x9F and 0xE0 to 0xEB; the full
    // pair ranges are checked in appendKanjiBytes.
    if ((byte1 < 0x81 || byte1 > 0x9F) && (byte1 < 0xE0 || byte1 > 0xEB)) return false;
  }
  return true;
}

std::optional<int> Encoder::getECIValueForEncoding(std::string_view encoding) {
  return CharacterSetECI::valueForEncoding(encoding);
}

const Version& Encoder::chooseVersion(int numInputBits, const ErrorCorrectionLevel& ecLevel) {
  // Bits are rounded up to whole bytes in 64 bits, so INT_MAX plus 7 cannot overflow.
  const std::int64_t numInputBytes = (static_cast<std::int64_t>(numInputBits) + 7) / 8;
  for (int versionNum = 1; versionNum <= 40; versionNum++) {
    const Version& version = Version::getVersionForNumber(versionNum);
    const int numBytes = version.TotalCodewords();
    const int numEcBytes = version.getECBlocksForLevel(ecLevel).TotalECCodewords();
    // Versions are tried in ascending order, so the smallest one whose data capacity holds the
    // input is returned.
    if (numBytes - numEcBytes >= numInputBytes) return version;
  }
  // Reached only when even version 40 is too small at this level.
  throw WriterException("Data too big");
}

void Encoder::terminateBits(int numDataBytes, BitArray& bits) {
  const std::int64_t capacity = static_cast<std::int64_t>(numDataBytes) * 8;
  if (bits.Size() > capacity)
    throw WriterException("data bits cannot fit in the QR Code" + std::to_string(bits.Size()) + " > " +
                          std::to_string(capacity));
  // The terminator is up to four zero bits, fewer when the capacity is reached first.
  for (int i = 0; i < 4 && bits.Size() < capacity; i++) bits.appendBit(false);
  const int numBitsInLastByte = bits.Size() & 0x07;
  // Capacity is a multiple of 8, so padding to the next byte boundary never passes it.
  if (numBitsInLastByte > 0)
    for (int i = numBitsInLastByte; i < 8; i++) bits.appendBit(false);
  const int numPaddingBytes = numDataBytes - bits.SizeInBytes();
  // The pad bytes alternate 0xEC, 0x11, starting with 0xEC.
  for (int i = 0; i < numPaddingBytes; i++) bits.appendBits((i & 0x01) == 0 ? 0xEC : 0x11, 8);
  // Guards the invariant that the stream now fills the data capacity exactly.
  if (bits.Size() != capacity) throw WriterException("Bits size does not equal capacity");
}

void Encoder::getNumDataBytesAndNumECBytesForBlockID(int numTotalBytes, int numDataBytes, int numRSBlocks,
                                                     int blockID, int& numDataBytesInBlock,
                                                     int& numECBytesInBlock) {
  if (blockID >= numRSBlocks) throw WriterException("Block ID too large");
  if (numRSBlocks <= 0 || blockID < 0) throw WriterException("RS blocks mismatch");
  // Blocks fall into two groups, the second having one more byte each; for 134 total, 62 data and
  // 4 blocks: 2 blocks of 33 bytes (15 data, 18 check) and 2 of 34 (16 data, 18 check).
  const int numRsBlocksInGroup2 = numTotalBytes % numRSBlocks;
  const int numRsBlocksInGroup1 = numRSBlocks - numRsBlocksInGroup2;
  const int numTotalBytesInGroup1 = numTotalBytes / numRSBlocks;
  const int numTotalBytesInGroup2 = numTotalBytesInGroup1 + 1;
  const int numDataBytesInGroup1 = numDataBytes / numRSBlocks;
  const int numDataBytesInGroup2 = numDataBytesInGroup1 + 1;
  const int numEcBytesInGroup1 = numTotalBytesInGroup1 - numDataBytesInGroup1;
  const int numEcBytesInGroup2 = numTotalBytesInGroup2 - numDataBytesInGroup2;
  // The grouping assumes every block has the same number of check words; another split throws.
  if (numEcBytesInGroup1 != numEcBytesInGroup2) throw WriterException("EC bytes mismatch");
  if (numRSBlocks != numRsBlocksInGroup1 + numRsBlocksInGroup2) throw WriterException("RS blocks mismatch");
  // Products are summed in 64 bits; the check confirms that the two groups rebuild the total, 2 *
  // 33 + 2 * 34 = 134 in the example.
  if (static_cast<std::int64_t>(numDataBytesInGroup1 + numEcBytesInGroup1) * numRsBlocksInGroup1 +
          static_cast<std::int64_t>(numDataBytesInGroup2 + numEcBytesInGroup2) * numRsBlocksInGroup2 !=
      numTotalBytes)
    throw WriterException("Total bytes mismatch");
  // Block IDs below the group-1 count are the shorter blocks, so the short blocks come first in
  // the stream.
  if (blockID < numRsBlocksInGroup1) {
    numDataBytesInBlock = numDataBytesInGroup1;
    numECBytesInBlock = numEcBytesInGroup1;
  } else {
    numDataBytesInBlock = numDataBytesInGroup2;
    numECBytesInBlock = numEcBytesInGroup2;
  }
}

BitArray Encoder::interleaveWithECBytes(const BitArray& bits, int numTotalBytes, int numDataBytes,
                                        int numRSBlocks) {
  // The input must already be padded to exactly numDataBytes, as terminateBits does.
  if (bits.SizeInBytes() != numDataBytes)
    throw WriterException("Number of bits and data bytes does not match");

  // One encoder for all blocks: they share a generator polynomial, which it caches.
  ReedSolomonEncoder rs(GenericGF::QR_CODE_FIELD_256());
  int dataBytesOffset = 0;
  std::size_t maxNumDataBytes = 0;
  std::size_t maxNumEcBytes = 0;
  std::vector<BlockPair> blocks;
  // Clamped so a negative block count does not turn into a huge reserve.
  blocks.reserve(static_cast<std::size_t>(std::max(numRSBlocks, 0)));
  for (int i = 0; i < numRSBlocks; i++) {
    int numDataBytesInBlock = 0;
    int numEcBytesInBlock = 0;
    getNumDataBytesAndNumECBytesForBlockID(numTotalBytes, numDataBytes, numRSBlocks, i, numDataBytesInBlock,
                                           numEcBytesInBlock);
    // Stops a block from reading past the end of the data stream.
    if (numDataBytesInBlock < 0 || numDataBytesInBlock > numDataBytes - dataBytesOffset)
      throw WriterException("Data bytes does not match offset");
    std::vector<std::uint8_t> dataBytes(static_cast<std::size_t>(numDataBytesInBlock));
    // Each block takes the next numDataBytesInBlock bytes of the stream, starting at bit 8 *
    // dataBytesOffset.
    bitsToBytes(bits, 8 * dataBytesOffset, dataBytes);
    std::vector<std::uint8_t> ecBytes = ecBytesWith(rs, dataBytes, numEcBytesInBlock);
    // The longest block sets how many interleaving rounds are needed.
    maxNumDataBytes = std::max(maxNumDataBytes, dataBytes.size());
    maxNumEcBytes = std::max(maxNumEcBytes, ecBytes.size());
    blocks.emplace_back(std::move(dataBytes), std::move(ecBytes));
    dataBytesOffset += numDataBytesInBlock;
  }
  // Every data byte must belong to exactly one block.
  if (numDataBytes != dataBytesOffset) throw WriterException("Data bytes does not match offset");

  BitArray result;
  // Round i takes byte i of each block in block order; shorter blocks drop out of the last round,
  // so with 15, 15, 16 and 16 data bytes round 15 takes bytes only from the last two.
  for (std::size_t i = 0; i < maxNumDataBytes; i++)
    for (const BlockPair& block : blocks)
      if (i < block.DataBytes().size()) result.appendBits(block.DataBytes()[i], 8);
  // Check words interleave the same way, all after the data words.
  for (std::size_t i = 0; i < maxNumEcBytes; i++)
    for (const BlockPair& block : blocks)
      if (i < block.ErrorCorrectionBytes().size()) result.appendBits(block.ErrorCorrectionBytes()[i], 8);
  // The interleaved stream must fill the symbol's codewords exactly.
  if (numTotalBytes != result.SizeInBytes())
    throw WriterException("Interleaving error: " + std::to_string(numTotalBytes) + " and " +
                          std::to_string(result.SizeInBytes()) + " differ.");
  return result;
}

std::vector<std::uint8_t> Encoder::generateECBytes(std::span<const std::uint8_t> dataBytes,
                                                   int numEcBytesInBlock) {
  // A fresh encoder per call, unlike interleaveWithECBytes, which shares one across blocks.
  ReedSolomonEncoder rs(GenericGF::QR_CODE_FIELD_256());
  return ecBytesWith(rs, dataBytes, numEcBytesInBlock);
}

void Encoder::appendModeInfo(const Mode& mode, BitArray& bits) {
  bits.appendBits(static_cast<std::uint32_t>(mode.Bits()), 4);
}

void Encoder::appendLengthInfo(int numLetters, const Version& version, const Mode& mode, BitArray& bits) {
  // The count must stay below 2 to the field width; an 8-bit field holds up to 255.
  const int numBits = mode.getCharacterCountBits(version);
  const std::int64_t limit = std::int64_t{1} << numBits;
  if (numLetters >= limit)
    throw WriterException(std::to_string(numLetters) + " is bigger than " + std::to_string(limit - 1));
  bits.appendBits(static_cast<std::uint32_t>(numLetters), numBits);
}

void Encoder::appendBytes(std::string_view content, const Mode& mode, BitArray& bits,
                          std::string_view encoding) {
  // Any mode other than these four is refused with its name.
  if (mode == Mode::NUMERIC)
    appendNumericBytes(content, bits);
  else if (mode == Mode::ALPHANUMERIC)
    appendAlphanumericBytes(content, bits);
  else if (mode == Mode::BYTE)
    append8BitBytes(content, bits, encoding);
  else if (mode == Mode::KANJI)
    appendKanjiBytes(content, bits);
  else
    throw WriterException("Invalid mode: " + std::string(mode.Name()));
}

void Encoder::appendNumericBytes(std::string_view content, BitArray& bits) {
  // A character that is not a digit would otherwise be written as a wrong number.
  const auto digit = [&](std::size_t i) {
    const char c = content[i];
    if (c < '0' || c > '9') throw WriterException();
    return static_cast<std::uint32_t>(c - '0');
  };
  const std::size_t length = content.size();
  std::size_t i = 0;
  while (i < length) {
    const std::uint32_t num1 = digit(i);
    // Digits go in groups of three as 10 bits, a final pair as 7 bits, a final single digit as 4
    // bits; "12345" gives 123 in 10 bits, then 45 in 7.
    if (i + 2 < length) {
      bits.appendBits(num1 * 100 + digit(i + 1) * 10 + digit(i + 2), 10);
      i += 3;
    } else if (i + 1 < length) {
      bits.appendBits(num1 * 10 + digit(i + 1), 7);
      i += 2;
    } else {
      bits.appendBits(num1, 4);
      i++;
    }
  }
}

void Encoder::appendAlphanumericBytes(std::string_view content, BitArray& bits) {
  // Throws for a character outside the alphanumeric set.
  const auto code = [&](std::size_t i) {
    const int c = getAlphanumericCode(static_cast<unsigned char>(content[i]));
    if (c == -1) throw WriterException();
    return static_cast<std::uint32_t>(c);
  };
  const std::size_t length = content.size();
  std::size_t i = 0;
  while (i < length) {
    const std::uint32_t code1 = code(i);
    if (i + 1 < length) {
      // A pair becomes code1 * 45 + code2 in 11 bits, at most 44 * 45 + 44 = 2024 below 2048; "AB"
      // gives 10 * 45 + 11 = 461, and an odd last character takes 6 bits.
      bits.appendBits(code1 * 45 + code(i + 1), 11);
      i += 2;
    } else {
      bits.appendBits(code1, 6);
      i++;
    }
  }
}

void Encoder::append8BitBytes(std::string_view content, BitArray& bits, std::string_view encoding) {
  // Raises WriterException naming the character set for a character it cannot hold.
  const std::vector<std::uint8_t> bytes = CharacterSets::encode(content, encoding);
  // Runs the byte count times 8 through the library's size cap before appending; the returned
  // value is not used.
  checkedSize(static_cast<std::int64_t>(bytes.size()), 8, 1, "BitArray size");
  for (std::uint8_t b : bytes) bits.appendBits(b, 8);
}

void Encoder::appendKanjiBytes(std::string_view content, BitArray& bits) {
  const std::vector<std::uint8_t> bytes = CharacterSets::encode(content, "Shift_JIS");
  // An odd length would leave a last byte with no partner.
  if (bytes.size() % 2 != 0) throw WriterException("Invalid byte sequence");
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    // Each pair forms a big-endian 16-bit code.
    const int code = (bytes[i] << 8) | bytes[i + 1];
    int subtracted = -1;
    // The two ranges are shifted by 0x8140 or 0xC140, then the high byte is weighted by 0xC0;
    // 0x935F gives 0x121F, then 18 * 192 + 31 = 3487, and the largest code 0xEBBF gives 8191, the
    // 13-bit maximum.
    if (code >= 0x8140 && code <= 0x9FFC)
      subtracted = code - 0x8140;
    else if (code >= 0xE040 && code <= 0xEBBF)
      subtracted = code - 0xC140;
    if (subtracted == -1) throw WriterException("Invalid byte sequence");
    const int encoded = (subtracted >> 8) * 0xC0 + (subtracted & 0xFF);
    bits.appendBits(static_cast<std::uint32_t>(encoded), 13);
  }
}

void Encoder::appendECI(int eciValue, BitArray& bits) {
  // The ECI mode indicator precedes the designator; value 26 takes 8 bits, and value 200 takes 16
  // bits as 0x80C8.
  bits.appendBits(static_cast<std::uint32_t>(Mode::ECI.Bits()), 4);
  // ISO/IEC 18004, ECI designator: 0bbbbbbb, 10bbbbbb bbbbbbbb or 110bbbbb bbbbbbbb bbbbbbbb.
  if (eciValue >= 0 && eciValue < 128)
    bits.appendBits(static_cast<std::uint32_t>(eciValue), 8);
  else if (eciValue >= 0 && eciValue < 16384)
    bits.appendBits(0x8000u | static_cast<std::uint32_t>(eciValue), 16);
  else if (eciValue >= 0 && eciValue < 1000000)
    bits.appendBits(0xC00000u | static_cast<std::uint32_t>(eciValue), 24);
  else
    throw ArgumentException("Bad ECI value: " + std::to_string(eciValue));
}

// Returns the mask with the lowest penalty; matrix is overwritten for each candidate and ends up
// holding the last one.
int Encoder::chooseMaskPattern(const BitArray& bits, const ErrorCorrectionLevel& ecLevel,
                               const Version& version, ByteMatrix& matrix) {
  // The eight candidates differ only in the masked data cells and the format bits, so the
  // function patterns and the unmasked data are laid out once and each mask is applied to a copy.
  // The result is the same as building every candidate from scratch.
  ByteMatrix unmasked(matrix.Width(), matrix.Height());
  // Clearing comes first so every cell not yet placed is EMPTY.
  MatrixUtil::clearMatrix(unmasked);
  MatrixUtil::embedBasicPatterns(version, unmasked);
  // Placeholder format bits with mask 0 fill the format cells so they are not taken for data
  // cells; each candidate rewrites them at its own mask.
  MatrixUtil::embedTypeInfo(ecLevel, 0, unmasked);
  MatrixUtil::maybeEmbedVersionInfo(version, unmasked);
  // Cells still EMPTY after the function patterns are the data cells, so isData must be taken
  // before the data bits are placed.
  std::vector<std::uint8_t> isData(unmasked.Array().size());
  std::transform(unmasked.Array().begin(), unmasked.Array().end(), isData.begin(),
                 [](std::uint8_t v) { return static_cast<std::uint8_t>(MatrixUtil::isEmpty(v)); });
  // Mask -1 places the bits as they are; applyDataMask masks them per candidate.
  MatrixUtil::embedDataBits(bits, -1, unmasked);

  const int width = matrix.Width();
  int minPenalty = INT_MAX;
  int bestMaskPattern = -1;
  for (int maskPattern = 0; maskPattern < QRCode::NUM_MASK_PATTERNS; maskPattern++) {
    // Copy-assigning restores the unmasked layout, so each mask starts from the same cells.
    matrix = unmasked;
    applyDataMask(maskPattern, isData, width, matrix.Array());
    MatrixUtil::embedTypeInfo(ecLevel, maskPattern, matrix);
    const int penalty = calculateMaskPenalty(matrix);
    // The strict comparison keeps the lowest mask number on a tie.
    if (penalty < minPenalty) {
      minPenalty = penalty;
      bestMaskPattern = maskPattern;
    }
  }
  return bestMaskPattern;
}

}  // namespace Kodrin::QrCode::Internal
