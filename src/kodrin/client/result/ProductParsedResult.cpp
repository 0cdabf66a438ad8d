// Product result.
#include "kodrin/client/result/ProductParsedResult.h"

namespace Kodrin::Client::Result {

// With one argument the number serves as its own normalized form; productID is copied into both
// parameters.
ProductParsedResult::ProductParsedResult(std::string productID) : ProductParsedResult(productID, productID) {}

ProductParsedResult::ProductParsedResult(std::string productID, std::string normalizedProductID)
    : ParsedResult(ParsedResultType::PRODUCT),
      productID_(std::move(productID)),
      normalizedProductID_(std::move(normalizedProductID)) {
  // Only the number as read is shown, not its normalized form.
  maybeAppend(productID_, displayResultValue_);
}

}  // namespace Kodrin::Client::Result
