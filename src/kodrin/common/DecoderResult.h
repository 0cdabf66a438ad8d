// What every 2D bit-stream decoder produces: text, the corrected data codewords, byte segments,
// the error-correction level and structured-append information.
#pragma once

#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Kodrin::Common {

class DecoderResult {
 public:
  using Bytes = std::vector<std::uint8_t>;
  using Segments = std::vector<Bytes>;

  // ArgumentException (no message) when rawBytes and text are both absent. The structured-append
  // values are -1 when the symbol carries none.
  DecoderResult(std::optional<Bytes> rawBytes, std::optional<std::string> text,
                std::optional<Segments> byteSegments, std::optional<std::string> ecLevel);
  DecoderResult(std::optional<Bytes> rawBytes, std::optional<std::string> text,
                std::optional<Segments> byteSegments, std::optional<std::string> ecLevel, int saSequence,
                int saParity);

  const std::optional<Bytes>& RawBytes() const noexcept { return rawBytes_; }
  const std::optional<std::string>& Text() const noexcept { return text_; }
  const std::optional<Segments>& ByteSegments() const noexcept { return byteSegments_; }
  const std::optional<std::string>& ECLevel() const noexcept { return ecLevel_; }

  int ErrorsCorrected() const noexcept { return errorsCorrected_; }
  void setErrorsCorrected(int value) noexcept { errorsCorrected_ = value; }
  int Erasures() const noexcept { return erasures_; }
  void setErasures(int value) noexcept { erasures_ = value; }

  int StructuredAppendSequenceNumber() const noexcept { return structuredAppendSequenceNumber_; }
  int StructuredAppendParity() const noexcept { return structuredAppendParity_; }
  bool StructuredAppend() const noexcept {
    return structuredAppendSequenceNumber_ >= 0 && structuredAppendParity_ >= 0;
  }

  // A symbology-specific extra (the QR mirror marker, PDF417 metadata, ...), empty when none.
  const std::any& Other() const noexcept { return other_; }
  void setOther(std::any value) { other_ = std::move(value); }

 private:
  std::optional<Bytes> rawBytes_;
  std::optional<std::string> text_;
  std::optional<Segments> byteSegments_;
  std::optional<std::string> ecLevel_;
  int errorsCorrected_ = 0;
  int erasures_ = 0;
  int structuredAppendSequenceNumber_;
  int structuredAppendParity_;
  std::any other_;
};

}  // namespace Kodrin::Common
