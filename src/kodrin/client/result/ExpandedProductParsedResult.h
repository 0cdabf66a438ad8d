// GS1 application-identifier data from an RSS Expanded symbol.
#pragma once

#include <map>

#include "kodrin/client/result/ParsedResult.h"

namespace Kodrin::Client::Result {

// Holds the fields that ExpandedProductResultParser picked out of the element string; each
// optional is set only when its AI appeared, so an absent field differs from one whose value was
// empty.
class ExpandedProductParsedResult : public ParsedResult {
 public:
  // The unit names stored in weightType: KILOGRAM for AIs 3100 to 3109, POUND for 3200 to 3209.
  static constexpr const char* KILOGRAM = "KG";
  static constexpr const char* POUND = "LB";

  ExpandedProductParsedResult(std::string rawText, OptionalString productID, OptionalString sscc,
                              OptionalString lotNumber, OptionalString productionDate,
                              OptionalString packagingDate, OptionalString bestBeforeDate,
                              OptionalString expirationDate, OptionalString weight, OptionalString weightType,
                              OptionalString weightIncrement, OptionalString price,
                              OptionalString priceIncrement, OptionalString priceCurrency,
                              std::map<std::string, std::string> uncommonAIs);

  // The full bracketed text, kept even though it is not displayed.
  const std::string& RawText() const noexcept { return rawText_; }
  const OptionalString& ProductID() const noexcept { return productID_; }
  const OptionalString& Sscc() const noexcept { return sscc_; }
  const OptionalString& LotNumber() const noexcept { return lotNumber_; }
  const OptionalString& ProductionDate() const noexcept { return productionDate_; }
  const OptionalString& PackagingDate() const noexcept { return packagingDate_; }
  const OptionalString& BestBeforeDate() const noexcept { return bestBeforeDate_; }
  const OptionalString& ExpirationDate() const noexcept { return expirationDate_; }
  const OptionalString& Weight() const noexcept { return weight_; }
  // KILOGRAM or POUND, chosen by the second digit of the weight AI.
  const OptionalString& WeightType() const noexcept { return weightType_; }
  // The fourth digit of the weight AI as a one-character string; AI 3202 gives "2".
  const OptionalString& WeightIncrement() const noexcept { return weightIncrement_; }
  const OptionalString& Price() const noexcept { return price_; }
  // The fourth digit of the AI 392x or 393x that supplied the price.
  const OptionalString& PriceIncrement() const noexcept { return priceIncrement_; }
  // The first three characters of an AI 393x value; absent when the price came from 392x.
  const OptionalString& PriceCurrency() const noexcept { return priceCurrency_; }
  // Every other application identifier, with its value.
  const std::map<std::string, std::string>& UncommonAIs() const noexcept { return uncommonAIs_; }

 private:
  // Copied whole, whether or not every AI in it was recognised.
  std::string rawText_;
  OptionalString productID_;
  OptionalString sscc_;
  OptionalString lotNumber_;
  OptionalString productionDate_;
  OptionalString packagingDate_;
  OptionalString bestBeforeDate_;
  OptionalString expirationDate_;
  OptionalString weight_;
  OptionalString weightType_;
  OptionalString weightIncrement_;
  OptionalString price_;
  OptionalString priceIncrement_;
  OptionalString priceCurrency_;
  // Ordered by AI string; a repeated AI keeps only its last value, because the parser uses
  // insert_or_assign.
  std::map<std::string, std::string> uncommonAIs_;
};

}  // namespace Kodrin::Client::Result
