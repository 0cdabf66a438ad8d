// Encoder: turns a text into a QR Code symbol. One mode for the whole text (numeric, alphanumeric,
// byte or Kanji), an optional ECI header for the character set, the smallest version that holds
// the bits at the requested level, Reed-Solomon blocks interleaved as the standard lays them out,
// and the mask with the lowest penalty.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kodrin/core/BitArray.h"
#include "kodrin/core/ErrorCorrectionLevel.h"
#include "kodrin/core/HintMap.h"
#include "kodrin/qrcode/decoder/Mode.h"
#include "kodrin/qrcode/decoder/Version.h"
#include "kodrin/qrcode/encoder/ByteMatrix.h"
#include "kodrin/qrcode/encoder/QRCode.h"

namespace Kodrin::QrCode::Internal {

class Encoder {
 public:
  static constexpr const char* DEFAULT_BYTE_MODE_ENCODING = "ISO-8859-1";
  // Longer texts are refused with "Data too big" before any conversion.
  static constexpr std::size_t MAX_CONTENT_BYTES = 4 * 7089;

  // Reads CHARACTER_SET (string) and DISABLE_ECI (bool) from `hints` (may be nullptr).
  // WriterException: "Data too big" when version 40 cannot hold the text; the converter's message
  // ("Character U+XXXX cannot be encoded in <set>", "Unsupported character set: <set>", ...) when
  // the text cannot be written in the character set; the internal consistency messages otherwise.
  static QRCode encode(const std::string& content, const ErrorCorrectionLevel& ecLevel,
                       const EncodeHints* hints = nullptr);

  // Sum of the four penalty rules for a finished matrix.
  static int calculateMaskPenalty(const ByteMatrix& matrix);

  // The alphanumeric value of a character code, -1 when it has none.
  static int getAlphanumericCode(int code) noexcept;

  // The one mode for the whole text: KANJI or BYTE for "Shift_JIS"; otherwise ALPHANUMERIC when
  // any character is alphanumeric but not a digit, NUMERIC when all are digits, else BYTE.
  static const Mode& chooseMode(std::string_view content, std::string_view encoding = {});

  // Whether the text is made only of double-byte Shift_JIS characters of the Kanji ranges.
  static bool isOnlyDoubleByteKanji(std::string_view content);

  // The ECI value announced for text converted with `encoding`, or none when the ECI table has
  // no entry for that character set. The standard's current values win over the legacy ones
  // (ISO-8859-1 announces 3, not 1; CP437 announces 2, not 0).
  static std::optional<int> getECIValueForEncoding(std::string_view encoding);

  // The first version, at `ecLevel`, whose data capacity holds `numInputBits`; WriterException
  // "Data too big" when none does.
  static const Version& chooseVersion(int numInputBits, const ErrorCorrectionLevel& ecLevel);

  // Terminator, bit padding to a byte and the pad codewords 0xEC, 0x11, ... up to numDataBytes.
  static void terminateBits(int numDataBytes, BitArray& bits);

  // The data and check codeword counts of block `blockID`.
  static void getNumDataBytesAndNumECBytesForBlockID(int numTotalBytes, int numDataBytes, int numRSBlocks,
                                                     int blockID, int& numDataBytesInBlock,
                                                     int& numECBytesInBlock);

  // The data split into blocks, each given its check codewords, read out column by column: all
  // data codewords first, then all check codewords.
  static BitArray interleaveWithECBytes(const BitArray& bits, int numTotalBytes, int numDataBytes,
                                        int numRSBlocks);

  // The Reed-Solomon check codewords of one block.
  static std::vector<std::uint8_t> generateECBytes(std::span<const std::uint8_t> dataBytes,
                                                   int numEcBytesInBlock);

  static void appendModeInfo(const Mode& mode, BitArray& bits);
  // WriterException "<n> is bigger than <max>" when the count does not fit its field.
  static void appendLengthInfo(int numLetters, const Version& version, const Mode& mode, BitArray& bits);
  // The data bits of `content` in `mode`; WriterException "Invalid mode: <mode>" for other modes.
  static void appendBytes(std::string_view content, const Mode& mode, BitArray& bits,
                          std::string_view encoding);
  static void appendNumericBytes(std::string_view content, BitArray& bits);
  static void appendAlphanumericBytes(std::string_view content, BitArray& bits);
  static void append8BitBytes(std::string_view content, BitArray& bits, std::string_view encoding);
  static void appendKanjiBytes(std::string_view content, BitArray& bits);
  // The ECI mode indicator and the value's designator: one byte below 128, two below 16384,
  // three below 1000000 (ArgumentException "Bad ECI value: <n>" otherwise).
  static void appendECI(int eciValue, BitArray& bits);

  // The mask (0..7) whose symbol has the lowest penalty, the lowest number on ties. `matrix`
  // gives the size and is used as scratch space.
  static int chooseMaskPattern(const BitArray& bits, const ErrorCorrectionLevel& ecLevel,
                               const Version& version, ByteMatrix& matrix);
};

}  // namespace Kodrin::QrCode::Internal
