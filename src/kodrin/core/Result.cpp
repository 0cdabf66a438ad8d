// Result: the reader's output record and its metadata and point accumulation.
#include "kodrin/core/Result.h"

#include <utility>

#include "kodrin/core/Clock.h"
#include "kodrin/core/Errors.h"

namespace Kodrin {

Result::Result(std::optional<std::string> text, std::optional<std::vector<std::uint8_t>> rawBytes,
               std::optional<Kodrin::ResultPoints> resultPoints, Kodrin::BarcodeFormat format)
    : Result(std::move(text), std::move(rawBytes), std::move(resultPoints), format, currentLocalTicks()) {}

Result::Result(std::optional<std::string> text, std::optional<std::vector<std::uint8_t>> rawBytes,
               std::optional<Kodrin::ResultPoints> resultPoints, Kodrin::BarcodeFormat format,
               std::int64_t timestamp)
    : text_(std::move(text)),
      rawBytes_(std::move(rawBytes)),
      resultPoints_(std::move(resultPoints)),
      format_(format),
      timestamp_(timestamp) {
  if (!text_ && !rawBytes_) throw ArgumentException("Text and bytes are null");
}

void Result::putMetadata(ResultMetadataType type, ResultMetadataValue value) {
  if (!metadata_) metadata_ = std::make_shared<Kodrin::ResultMetadata>();
  metadata_->insert_or_assign(type, std::move(value));
}

void Result::putAllMetadata(const std::shared_ptr<Kodrin::ResultMetadata>& metadata) {
  if (!metadata) return;
  if (!metadata_) {
    // The caller's map itself becomes ours; later putMetadata calls write into it.
    metadata_ = metadata;
    return;
  }
  if (metadata_ == metadata) return;
  for (const auto& [key, value] : *metadata) metadata_->insert_or_assign(key, value);
}

void Result::addResultPoints(const std::optional<Kodrin::ResultPoints>& newPoints) {
  if (!resultPoints_) {
    resultPoints_ = newPoints;
  } else if (newPoints && !newPoints->empty()) {
    resultPoints_->insert(resultPoints_->end(), newPoints->begin(), newPoints->end());
  }
}

std::string Result::ToString() const {
  if (text_) return *text_;
  // Both fields can be cleared after construction; that prints as an empty byte array.
  return "[" + std::to_string(rawBytes_ ? rawBytes_->size() : 0) + " bytes]";
}

}  // namespace Kodrin
