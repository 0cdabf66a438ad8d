// Text that no parser recognised, passed on as it was read.
#pragma once

#include "kodrin/client/result/ParsedResult.h"

namespace Kodrin::Client::Result {

class TextParsedResult : public ParsedResult {
 public:
  TextParsedResult(OptionalString text, OptionalString language);

  const OptionalString& Text() const noexcept { return text_; }
  const OptionalString& Language() const noexcept { return language_; }

 private:
  OptionalString text_;
  OptionalString language_;
};

}  // namespace Kodrin::Client::Result
