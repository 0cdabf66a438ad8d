// GS1 expanded product result.
#include "kodrin/client/result/ExpandedProductParsedResult.h"

namespace Kodrin::Client::Result {

// Takes every field by value and moves it into place, so callers can hand over temporaries without
// a copy. The type is PRODUCT, the same as for ProductParsedResult. When AI 01 was absent the
// display text stays empty, because the base starts it empty and no other field is appended. The
// raw text and the other AIs stay reachable only through the accessors.
ExpandedProductParsedResult::ExpandedProductParsedResult(
    std::string rawText, OptionalString productID, OptionalString sscc, OptionalString lotNumber,
    OptionalString productionDate, OptionalString packagingDate, OptionalString bestBeforeDate,
    OptionalString expirationDate, OptionalString weight, OptionalString weightType,
    OptionalString weightIncrement, OptionalString price, OptionalString priceIncrement,
    OptionalString priceCurrency, std::map<std::string, std::string> uncommonAIs)
    : ParsedResult(ParsedResultType::PRODUCT),
      rawText_(std::move(rawText)),
      productID_(std::move(productID)),
      sscc_(std::move(sscc)),
      lotNumber_(std::move(lotNumber)),
      productionDate_(std::move(productionDate)),
      packagingDate_(std::move(packagingDate)),
      bestBeforeDate_(std::move(bestBeforeDate)),
      expirationDate_(std::move(expirationDate)),
      weight_(std::move(weight)),
      weightType_(std::move(weightType)),
      weightIncrement_(std::move(weightIncrement)),
      price_(std::move(price)),
      priceIncrement_(std::move(priceIncrement)),
      priceCurrency_(std::move(priceCurrency)),
      uncommonAIs_(std::move(uncommonAIs)) {
  // The product identifier alone is what a person wants to see, not the bracketed raw text.
  if (productID_) displayResultValue_ = *productID_;
}

}  // namespace Kodrin::Client::Result
