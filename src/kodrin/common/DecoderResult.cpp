/*
 * Builds decoder results. The four-argument form delegates with both structured-append values at
 * -1. Both forms reject a result that has neither raw bytes nor text.
 */
#include "kodrin/common/DecoderResult.h"

#include "kodrin/core/Errors.h"

namespace Kodrin::Common {

DecoderResult::DecoderResult(std::optional<Bytes> rawBytes, std::optional<std::string> text,
                             std::optional<Segments> byteSegments, std::optional<std::string> ecLevel)
    : DecoderResult(std::move(rawBytes), std::move(text), std::move(byteSegments), std::move(ecLevel), -1,
                    -1) {}

DecoderResult::DecoderResult(std::optional<Bytes> rawBytes, std::optional<std::string> text,
                             std::optional<Segments> byteSegments, std::optional<std::string> ecLevel,
                             int saSequence, int saParity)
    : rawBytes_(std::move(rawBytes)),
      text_(std::move(text)),
      byteSegments_(std::move(byteSegments)),
      ecLevel_(std::move(ecLevel)),
      structuredAppendSequenceNumber_(saSequence),
      structuredAppendParity_(saParity) {
  // Only this pair is checked: byte segments and the EC level may both be absent, and a present
  // but empty text or byte vector passes.
  if (!rawBytes_ && !text_) throw ArgumentException();
}

}  // namespace Kodrin::Common
