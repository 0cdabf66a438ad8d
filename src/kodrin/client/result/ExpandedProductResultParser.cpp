// GS1 element strings in the bracketed form "(01)98898765432106(3202)012345(15)991231".
#include "kodrin/client/result/ExpandedProductResultParser.h"

#include "kodrin/client/result/ExpandedProductParsedResult.h"
#include "kodrin/core/Utf8.h"

namespace Kodrin::Client::Result {

namespace {

// "3100".."3109" style: a four-digit AI with the given three-digit stem and a last digit 0..lastMax.
bool isAIInRange(const std::string& ai, std::string_view stem, char lastMax) {
  return ai.size() == 4 && ai.starts_with(stem) && ai[3] >= '0' && ai[3] <= lastMax;
}

}  // namespace

std::shared_ptr<ParsedResult> ExpandedProductResultParser::parse(const Kodrin::Result& result) const {
  if (result.BarcodeFormat() != BarcodeFormat::RSS_EXPANDED) return nullptr;
  const auto& text = result.Text();
  if (!text) return nullptr;
  const std::string& rawText = *text;

  OptionalString productID, sscc, lotNumber, productionDate, packagingDate, bestBeforeDate, expirationDate;
  OptionalString weight, weightType, weightIncrement, price, priceIncrement, priceCurrency;
  std::map<std::string, std::string> uncommonAIs;

  std::size_t i = 0;
  while (i < rawText.size()) {
    auto ai = findAIvalue(i, rawText);
    if (!ai) {
      // The text is not in the expected bracketed form.
      return nullptr;
    }
    i += ai->size() + 2;
    std::string value = findValue(i, rawText);
    i += value.size();

    if (*ai == "00") {
      sscc = std::move(value);
    } else if (*ai == "01") {
      productID = std::move(value);
    } else if (*ai == "10") {
      lotNumber = std::move(value);
    } else if (*ai == "11") {
      productionDate = std::move(value);
    } else if (*ai == "13") {
      packagingDate = std::move(value);
    } else if (*ai == "15") {
      bestBeforeDate = std::move(value);
    } else if (*ai == "17") {
      expirationDate = std::move(value);
    } else if (isAIInRange(*ai, "310", '9') || isAIInRange(*ai, "320", '9')) {
      weight = std::move(value);
      weightType =
          (*ai)[1] == '1' ? ExpandedProductParsedResult::KILOGRAM : ExpandedProductParsedResult::POUND;
      weightIncrement = ai->substr(3);
    } else if (isAIInRange(*ai, "392", '3')) {
      price = std::move(value);
      priceIncrement = ai->substr(3);
    } else if (isAIInRange(*ai, "393", '3')) {
      // ISO 4217 currency code, then the price; counted in characters, not bytes.
      std::u32string chars = toCodePoints(value);
      if (chars.size() < 4) return nullptr;
      price = toUtf8(std::u32string_view(chars).substr(3));
      priceCurrency = toUtf8(std::u32string_view(chars).substr(0, 3));
      priceIncrement = ai->substr(3);
    } else {
      // No data kept for the other AIs beyond their value.
      uncommonAIs.insert_or_assign(*ai, std::move(value));
    }
  }

  return std::make_shared<ExpandedProductParsedResult>(
      rawText, std::move(productID), std::move(sscc), std::move(lotNumber), std::move(productionDate),
      std::move(packagingDate), std::move(bestBeforeDate), std::move(expirationDate), std::move(weight),
      std::move(weightType), std::move(weightIncrement), std::move(price), std::move(priceIncrement),
      std::move(priceCurrency), std::move(uncommonAIs));
}

OptionalString ExpandedProductResultParser::findAIvalue(std::size_t i, std::string_view rawText) {
  if (i >= rawText.size() || rawText[i] != '(') return std::nullopt;
  std::string ai;
  for (std::size_t index = i + 1; index < rawText.size(); ++index) {
    char currentChar = rawText[index];
    if (currentChar == ')') return ai;
    if (currentChar < '0' || currentChar > '9') return std::nullopt;
    ai += currentChar;
  }
  // The text ended inside the brackets: the digits read so far are the AI.
  return ai;
}

std::string ExpandedProductResultParser::findValue(std::size_t i, std::string_view rawText) {
  // An AI at the very end of the text ("(01") leaves the position past the end: the value is empty.
  if (i >= rawText.size()) return {};
  std::string_view rest = rawText.substr(i);
  std::string value;
  for (std::size_t index = 0; index < rest.size(); ++index) {
    char c = rest[index];
    // A '(' that does not open a valid AI is an ordinary character of the value.
    if (c == '(' && findAIvalue(index, rest)) break;
    value += c;
  }
  return value;
}

}  // namespace Kodrin::Client::Result
