// Content interpretation of arbitrary decoded text: every parser in turn, under every format that
// selects a parser (the first byte picks the format, the rest is the text).
#include <cstddef>
#include <cstdint>
#include <string>

#include "kodrin/client/result/CalendarParsedResult.h"
#include "kodrin/client/result/GeoParsedResult.h"
#include "kodrin/client/result/ResultParser.h"
#include "kodrin/client/result/SMSParsedResult.h"
#include "kodrin/core/Result.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using Kodrin::BarcodeFormat;
  static constexpr BarcodeFormat FORMATS[] = {BarcodeFormat::QR_CODE, BarcodeFormat::EAN_13,
                                              BarcodeFormat::UPC_E, BarcodeFormat::CODE_39,
                                              BarcodeFormat::RSS_EXPANDED};
  if (size == 0) return 0;
  BarcodeFormat format = FORMATS[data[0] % (sizeof FORMATS / sizeof FORMATS[0])];
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  Kodrin::Result result(text, std::nullopt, std::nullopt, format);
  auto parsed = Kodrin::Client::Result::ResultParser::parseResult(result);
  // Build every derived text as well: display forms and URIs are computed on request.
  using namespace Kodrin::Client::Result;
  std::size_t length = parsed->DisplayResult().size();
  if (auto* geo = dynamic_cast<const GeoParsedResult*>(parsed.get()))
    length += geo->GeoURI().size() + geo->GoogleMapsURI().size();
  if (auto* sms = dynamic_cast<const SMSParsedResult*>(parsed.get())) length += sms->SMSURI().size();
  if (auto* event = dynamic_cast<const CalendarParsedResult*>(parsed.get()))
    length += CalendarParsedResult::formatIso(event->isStartAllDay(), event->Start()).size();
  volatile std::size_t sink = length;
  (void)sink;
  return 0;
}
