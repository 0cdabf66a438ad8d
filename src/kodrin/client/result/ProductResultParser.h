// Retail product numbers read from EAN-8, EAN-13, UPC-A and UPC-E symbols.
#pragma once

#include <string_view>

#include "kodrin/client/result/ResultParser.h"

namespace Kodrin::Client::Result {

class ProductResultParser : public ResultParser {
 public:
  std::shared_ptr<ParsedResult> parse(const Kodrin::Result& result) const override;
  // The 12-digit UPC-A number that an 8-digit UPC-E number stands for (other
  // lengths are returned unchanged).
  static std::string convertUPCEtoUPCA(std::string_view upce);
};

}  // namespace Kodrin::Client::Result
