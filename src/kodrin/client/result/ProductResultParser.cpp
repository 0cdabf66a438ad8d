// EAN and UPC product numbers.
#include "kodrin/client/result/ProductResultParser.h"

#include "kodrin/client/result/ProductParsedResult.h"

namespace Kodrin::Client::Result {

std::shared_ptr<ParsedResult> ProductResultParser::parse(const Kodrin::Result& result) const {
  BarcodeFormat format = result.BarcodeFormat();
  if (format != BarcodeFormat::UPC_A && format != BarcodeFormat::UPC_E && format != BarcodeFormat::EAN_8 &&
      format != BarcodeFormat::EAN_13)
    return nullptr;
  const auto& rawText = result.Text();
  if (!rawText || !isStringOfDigits(rawText, rawText->size())) return nullptr;
  std::string normalizedProductID =
      format == BarcodeFormat::UPC_E && rawText->size() == 8 ? convertUPCEtoUPCA(*rawText) : *rawText;
  return std::make_shared<ProductParsedResult>(*rawText, std::move(normalizedProductID));
}

std::string ProductResultParser::convertUPCEtoUPCA(std::string_view upce) {
  // Number system, six data digits d1..d6, check digit; the last data digit says where the
  // suppressed zeros of the manufacturer and product numbers go.
  if (upce.size() != 8) return std::string(upce);  // not a UPC-E number; nothing to expand
  std::string_view data = upce.substr(1, 6);
  std::string result;
  result.reserve(12);
  result += upce[0];
  char lastChar = data[5];
  switch (lastChar) {
    case '0':
    case '1':
    case '2':
      result.append(data.substr(0, 2));
      result += lastChar;
      result += "0000";
      result.append(data.substr(2, 3));
      break;
    case '3':
      result.append(data.substr(0, 3));
      result += "00000";
      result.append(data.substr(3, 2));
      break;
    case '4':
      result.append(data.substr(0, 4));
      result += "00000";
      result += data[4];
      break;
    default:
      result.append(data.substr(0, 5));
      result += "0000";
      result += lastChar;
      break;
  }
  result += upce[7];
  return result;
}

}  // namespace Kodrin::Client::Result
