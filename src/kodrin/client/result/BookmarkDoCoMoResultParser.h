// DoCoMo bookmarks: "MEBKM:TITLE:...;URL:...;;".
#pragma once

#include <string_view>

#include "kodrin/client/result/AbstractDoCoMoResultParser.h"

namespace Kodrin::Client::Result {

// Adds only parse; the field readers come from the DoCoMo base.
class BookmarkDoCoMoResultParser : public AbstractDoCoMoResultParser {
 public:
  std::shared_ptr<ParsedResult> parse(const Kodrin::Result& result) const override;
};

}  // namespace Kodrin::Client::Result
