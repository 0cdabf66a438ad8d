// Parses the corrected data codewords of a QR Code into text: numeric, alphanumeric, byte, Kanji
// and Hanzi segments, ECI designators, FNC1 and structured append.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "kodrin/common/DecoderResult.h"
#include "kodrin/core/ErrorCorrectionLevel.h"
#include "kodrin/core/HintMap.h"
#include "kodrin/qrcode/decoder/Version.h"

namespace Kodrin::QrCode::Internal {

class DecodedBitStreamParser {
 public:
  DecodedBitStreamParser() = delete;

  // The decoded text and segments, or nullptr for an invalid or truncated stream (a bad mode
  // indicator, an ECI value without a character set, too few bits for a segment, a digit group
  // out of range). Reads CHARACTER_SET for byte segments that announce no ECI, and KEEP_LINE_BREAKS
  // (else every line break becomes CR LF). The level may be
  // null (its name is then absent from the result).
  static std::shared_ptr<Common::DecoderResult> decode(std::span<const std::uint8_t> bytes,
                                                       const Version& version,
                                                       const ErrorCorrectionLevel* ecLevel,
                                                       const DecodeHints* hints);
};

}  // namespace Kodrin::QrCode::Internal
