// ISBN-13 (an EAN-13 starting with 978 or 979).
#include "kodrin/client/result/ISBNResultParser.h"

#include "kodrin/client/result/ISBNParsedResult.h"

namespace Kodrin::Client::Result {

std::shared_ptr<ParsedResult> ISBNResultParser::parse(const Kodrin::Result& result) const {
  // Only EAN-13 symbols qualify, so the same digits read from another format are not taken as an
  // ISBN.
  if (result.BarcodeFormat() != BarcodeFormat::EAN_13) return nullptr;
  const auto& rawText = result.Text();
  // Length and the 978/979 prefix are the only tests; the text is kept as read.
  if (!rawText || rawText->size() != 13) return nullptr;
  if (!rawText->starts_with("978") && !rawText->starts_with("979")) return nullptr;
  return std::make_shared<ISBNParsedResult>(*rawText);
}

}  // namespace Kodrin::Client::Result
