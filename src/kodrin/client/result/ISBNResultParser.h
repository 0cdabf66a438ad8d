// Book numbers: EAN-13 codes in the 978 and 979 ranges.
#pragma once

#include <string_view>

#include "kodrin/client/result/ResultParser.h"

namespace Kodrin::Client::Result {

class ISBNResultParser : public ResultParser {
 public:
  std::shared_ptr<ParsedResult> parse(const Kodrin::Result& result) const override;
};

}  // namespace Kodrin::Client::Result
