// A retail product number (EAN-8, EAN-13, UPC-A, UPC-E).
#pragma once

#include "kodrin/client/result/ParsedResult.h"

namespace Kodrin::Client::Result {

class ProductParsedResult : public ParsedResult {
 public:
  explicit ProductParsedResult(std::string productID);
  // normalizedProductID: the UPC-A form of a UPC-E number, else the number itself.
  ProductParsedResult(std::string productID, std::string normalizedProductID);

  const std::string& ProductID() const noexcept { return productID_; }
  const std::string& NormalizedProductID() const noexcept { return normalizedProductID_; }

 private:
  std::string productID_;
  std::string normalizedProductID_;
};

}  // namespace Kodrin::Client::Result
