// What a reader returns: text, raw bytes, format, points of interest and metadata.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "kodrin/core/BarcodeFormat.h"
#include "kodrin/core/HintTypes.h"
#include "kodrin/core/ResultPoint.h"

namespace Kodrin {

namespace PDF417::Internal {
class PDF417ResultMetadata;
}
namespace Aztec::Internal {
class AztecResultMetadata;
}

using ByteSegments = std::vector<std::vector<std::uint8_t>>;

// The closed set of metadata value types: integers (orientation, issue number, structured
// append), text (error-correction level, price, country, add-on), byte segments, and the
// symbology records.
using ResultMetadataValue =
    std::variant<int, std::string, ByteSegments, std::shared_ptr<const PDF417::Internal::PDF417ResultMetadata>,
                 std::shared_ptr<const Aztec::Internal::AztecResultMetadata>>;
using ResultMetadata = std::map<ResultMetadataType, ResultMetadataValue>;

using ResultPoints = std::vector<ResultPoint>;

// Members that share a name with a type (BarcodeFormat, ResultPoints, ResultMetadata) are
// spelt with the namespace inside the class.
class Result {
 public:
  // ArgumentException "Text and bytes are null" when both text and rawBytes are absent.
  // The first form stamps the current local time (core/Clock.h).
  Result(std::optional<std::string> text, std::optional<std::vector<std::uint8_t>> rawBytes,
         std::optional<Kodrin::ResultPoints> resultPoints, Kodrin::BarcodeFormat format);
  Result(std::optional<std::string> text, std::optional<std::vector<std::uint8_t>> rawBytes,
         std::optional<Kodrin::ResultPoints> resultPoints, Kodrin::BarcodeFormat format, std::int64_t timestamp);

  const std::optional<std::string>& Text() const noexcept { return text_; }
  void setText(std::optional<std::string> v) { text_ = std::move(v); }
  const std::optional<std::vector<std::uint8_t>>& RawBytes() const noexcept { return rawBytes_; }
  void setRawBytes(std::optional<std::vector<std::uint8_t>> v) { rawBytes_ = std::move(v); }
  const std::optional<Kodrin::ResultPoints>& ResultPoints() const noexcept { return resultPoints_; }
  void setResultPoints(std::optional<Kodrin::ResultPoints> v) { resultPoints_ = std::move(v); }
  Kodrin::BarcodeFormat BarcodeFormat() const noexcept { return format_; }
  void setBarcodeFormat(Kodrin::BarcodeFormat v) noexcept { format_ = v; }
  // Null until first written; putAllMetadata may adopt the caller's map object itself.
  const std::shared_ptr<Kodrin::ResultMetadata>& ResultMetadata() const noexcept { return metadata_; }
  void setResultMetadata(std::shared_ptr<Kodrin::ResultMetadata> v) { metadata_ = std::move(v); }
  std::int64_t Timestamp() const noexcept { return timestamp_; }
  void setTimestamp(std::int64_t v) noexcept { timestamp_ = v; }

  void putMetadata(ResultMetadataType type, ResultMetadataValue value);
  void putAllMetadata(const std::shared_ptr<Kodrin::ResultMetadata>& metadata);
  void addResultPoints(const std::optional<Kodrin::ResultPoints>& newPoints);

  // Text, else "[" + byte count + " bytes]" ("[0 bytes]" when both were cleared later).
  std::string ToString() const;

 private:
  std::optional<std::string> text_;
  std::optional<std::vector<std::uint8_t>> rawBytes_;
  std::optional<Kodrin::ResultPoints> resultPoints_;
  Kodrin::BarcodeFormat format_;
  std::shared_ptr<Kodrin::ResultMetadata> metadata_;
  std::int64_t timestamp_ = 0;
};

}  // namespace Kodrin
