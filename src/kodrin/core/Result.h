// What a reader returns: text, raw bytes, format, points of interest and metadata.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "kodrin/core/BarcodeFormat.h"
#include "kodrin/core/HintTypes.h"
#include "kodrin/core/ResultPoint.h"

namespace Kodrin {

using ByteSegments = std::vector<std::vector<std::uint8_t>>;

// The base of a symbology's own metadata record (the PDF417 macro block, the Aztec symbol size,
// ...). Core stores records through this base, so a new symbology adds its record in its own
// folder without core naming it; Result::metadata<Record>() casts back.
class SymbologyMetadata {
 public:
  virtual ~SymbologyMetadata() = default;

 protected:
  SymbologyMetadata() = default;
  SymbologyMetadata(const SymbologyMetadata&) = default;
  SymbologyMetadata& operator=(const SymbologyMetadata&) = default;
};

// The closed set of metadata value types: integers (orientation, issue number, structured
// append), text (error-correction level, price, country, add-on), byte segments, and the
// symbology records.
using ResultMetadataValue =
    std::variant<int, std::string, ByteSegments, std::shared_ptr<const SymbologyMetadata>>;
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
         std::optional<Kodrin::ResultPoints> resultPoints, Kodrin::BarcodeFormat format,
         std::int64_t timestamp);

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

  // The value stored under `type` when it is a T, else nullptr (no metadata, no entry, or a value
  // of another type). T is int, std::string, ByteSegments or a SymbologyMetadata record.
  template <class T>
  const T* metadata(ResultMetadataType type) const {
    if (!metadata_) return nullptr;
    const auto it = metadata_->find(type);
    if (it == metadata_->end()) return nullptr;
    if constexpr (std::is_base_of_v<SymbologyMetadata, T>) {
      const auto* record = std::get_if<std::shared_ptr<const SymbologyMetadata>>(&it->second);
      return record ? dynamic_cast<const T*>(record->get()) : nullptr;
    } else {
      return std::get_if<T>(&it->second);
    }
  }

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
