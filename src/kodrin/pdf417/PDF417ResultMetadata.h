// PDF417ResultMetadata: the macro PDF417 control block of a symbol (its place in a sequence of
// symbols that carry one message together), attached to every PDF417 result.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kodrin/core/Result.h"

namespace Kodrin::PDF417::Internal {

class PDF417ResultMetadata final : public SymbologyMetadata {
 public:
  int SegmentIndex() const noexcept { return segmentIndex_; }
  void setSegmentIndex(int value) noexcept { segmentIndex_ = value; }
  // nullopt when the symbol has no control block.
  const std::optional<std::string>& FileId() const noexcept { return fileId_; }
  void setFileId(std::optional<std::string> value) { fileId_ = std::move(value); }
  // The codewords of the optional fields, unparsed; nullopt when there are none.
  const std::optional<std::vector<int>>& OptionalData() const noexcept { return optionalData_; }
  void setOptionalData(std::optional<std::vector<int>> value) { optionalData_ = std::move(value); }
  bool IsLastSegment() const noexcept { return isLastSegment_; }
  void setIsLastSegment(bool value) noexcept { isLastSegment_ = value; }

 private:
  int segmentIndex_ = 0;
  std::optional<std::string> fileId_;
  std::optional<std::vector<int>> optionalData_;
  bool isLastSegment_ = false;
};

}  // namespace Kodrin::PDF417::Internal

namespace Kodrin::PDF417 {
using Internal::PDF417ResultMetadata;
}
