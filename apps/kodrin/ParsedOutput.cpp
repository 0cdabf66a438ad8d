// JSON and text forms of parsed content for the kodrin tool.
#include "kodrin/ParsedOutput.h"

#include <cmath>

#include "kodrin/client/result/AddressBookParsedResult.h"
#include "kodrin/client/result/CalendarParsedResult.h"
#include "kodrin/client/result/EmailAddressParsedResult.h"
#include "kodrin/client/result/ExpandedProductParsedResult.h"
#include "kodrin/client/result/GeoParsedResult.h"
#include "kodrin/client/result/ISBNParsedResult.h"
#include "kodrin/client/result/ProductParsedResult.h"
#include "kodrin/client/result/SMSParsedResult.h"
#include "kodrin/client/result/TelParsedResult.h"
#include "kodrin/client/result/TextParsedResult.h"
#include "kodrin/client/result/URIParsedResult.h"
#include "kodrin/client/result/VINParsedResult.h"
#include "kodrin/client/result/WifiParsedResult.h"
#include "kodrin/core/Utf8.h"

namespace KodrinCli {

namespace {

using namespace Kodrin::Client::Result;
using nlohmann::json;

// The JSON writer refuses ill-formed UTF-8, and decoded text may hold some.
std::string clean(const std::string& text) {
  // Round-trips the text through code points and back to UTF-8, so the JSON writer gets a
  // re-encoded string. The string values written by Fields, and the UncommonAIs keys and values,
  // all pass through here.
  return Kodrin::toUtf8(Kodrin::toCodePoints(text));
}

// Adds the field unless it is absent (null, or a NaN number).
class Fields {
 public:
  // Holds a reference to the JSON object, so a Fields must not outlive that object. Which overload
  // of put runs depends on the argument's type, and that choice decides whether an absent value
  // writes no key, null, or nothing at all.
  explicit Fields(json& object) : object_(object) {}

  // A plain string is always written, even when it is empty.
  void put(const char* name, const std::string& value) { object_[name] = clean(value); }
  // An unset OptionalString writes no key.
  void put(const char* name, const OptionalString& value) {
    if (value) put(name, *value);
  }
  // An unset array writes no key. A set but empty one writes [].
  void put(const char* name, const OptionalStringArray& values) {
    if (!values) return;
    json array = json::array();
    for (const auto& value : *values) array.push_back(clean(value));
    object_[name] = std::move(array);
  }
  // Always written. Null entries stay in the array as JSON null, so each value keeps its index.
  void put(const char* name, const NullableStringArray& values) {
    json array = json::array();
    for (const auto& value : values) array.push_back(value ? json(clean(*value)) : json(nullptr));
    object_[name] = std::move(array);
  }
  void put(const char* name, const OptionalNullableStringArray& values) {
    if (values) put(name, *values);
  }
  // NaN marks an absent number, so no key is written for it.
  void put(const char* name, double value) {
    if (!std::isnan(value)) object_[name] = value;
  }
  void put(const char* name, bool value) { object_[name] = value; }
  void put(const char* name, int value) { object_[name] = value; }

 private:
  json& object_;
};

// The first cast that succeeds picks the branch, so the order of these tests matters. A result of
// none of these types adds nothing, which leaves only the "type" key.
void addFields(const ParsedResult& parsed, Fields& f) {
  if (auto* r = dynamic_cast<const TextParsedResult*>(&parsed)) {
    f.put("Text", r->Text());
    f.put("Language", r->Language());
  } else if (auto* r = dynamic_cast<const URIParsedResult*>(&parsed)) {
    f.put("URI", r->URI());
    f.put("Title", r->Title());
    f.put("PossiblyMaliciousURI", r->PossiblyMaliciousURI());
  } else if (auto* r = dynamic_cast<const TelParsedResult*>(&parsed)) {
    f.put("Number", r->Number());
    f.put("TelURI", r->TelURI());
    f.put("Title", r->Title());
  } else if (auto* r = dynamic_cast<const SMSParsedResult*>(&parsed)) {
    // Wrapping the array in OptionalStringArray makes it count as present, so "Numbers" is written
    // even when it is empty.
    f.put("Numbers", OptionalStringArray(r->Numbers()));
    f.put("Vias", r->Vias());
    f.put("Subject", r->Subject());
    f.put("Body", r->Body());
    f.put("SMSURI", r->SMSURI());
  } else if (auto* r = dynamic_cast<const EmailAddressParsedResult*>(&parsed)) {
    f.put("EmailAddress", r->EmailAddress());
    f.put("Subject", r->Subject());
    f.put("Body", r->Body());
    f.put("MailtoURI", r->MailtoURI());
  } else if (auto* r = dynamic_cast<const GeoParsedResult*>(&parsed)) {
    f.put("Latitude", r->Latitude());
    f.put("Longitude", r->Longitude());
    f.put("Altitude", r->Altitude());
    f.put("Query", r->Query());
    f.put("GeoURI", r->GeoURI());
    f.put("GoogleMapsURI", r->GoogleMapsURI());
  } else if (auto* r = dynamic_cast<const WifiParsedResult*>(&parsed)) {
    f.put("NetworkEncryption", r->NetworkEncryption());
    f.put("Ssid", r->Ssid());
    f.put("Password", r->Password());
    f.put("Hidden", r->Hidden());
  } else if (auto* r = dynamic_cast<const ProductParsedResult*>(&parsed)) {
    f.put("ProductID", r->ProductID());
    f.put("NormalizedProductID", r->NormalizedProductID());
  } else if (auto* r = dynamic_cast<const ISBNParsedResult*>(&parsed)) {
    f.put("ISBN", r->ISBN());
  } else if (auto* r = dynamic_cast<const VINParsedResult*>(&parsed)) {
    f.put("VIN", r->VIN());
    f.put("WorldManufacturerID", r->WorldManufacturerID());
    f.put("VehicleDescriptorSection", r->VehicleDescriptorSection());
    f.put("VehicleIdentifierSection", r->VehicleIdentifierSection());
    f.put("CountryCode", r->CountryCode());
    f.put("VehicleAttributes", r->VehicleAttributes());
    f.put("ModelYear", r->ModelYear());
    // PlantCode is turned into a one-character string. A bare char would promote to int and pick
    // the int overload, which writes a number instead of the letter.
    f.put("PlantCode", std::string(1, r->PlantCode()));
    f.put("SequentialNumber", r->SequentialNumber());
  } else if (auto* r = dynamic_cast<const ExpandedProductParsedResult*>(&parsed)) {
    f.put("RawText", r->RawText());
    f.put("ProductID", r->ProductID());
    f.put("Sscc", r->Sscc());
    f.put("LotNumber", r->LotNumber());
    f.put("ProductionDate", r->ProductionDate());
    f.put("PackagingDate", r->PackagingDate());
    f.put("BestBeforeDate", r->BestBeforeDate());
    f.put("ExpirationDate", r->ExpirationDate());
    f.put("Weight", r->Weight());
    f.put("WeightType", r->WeightType());
    f.put("WeightIncrement", r->WeightIncrement());
    f.put("Price", r->Price());
    f.put("PriceIncrement", r->PriceIncrement());
    f.put("PriceCurrency", r->PriceCurrency());
  } else if (auto* r = dynamic_cast<const AddressBookParsedResult*>(&parsed)) {
    f.put("Names", r->Names());
    f.put("Nicknames", r->Nicknames());
    f.put("Pronunciation", r->Pronunciation());
    f.put("PhoneNumbers", r->PhoneNumbers());
    f.put("PhoneTypes", r->PhoneTypes());
    f.put("Emails", r->Emails());
    f.put("EmailTypes", r->EmailTypes());
    f.put("InstantMessenger", r->InstantMessenger());
    f.put("Note", r->Note());
    f.put("Addresses", r->Addresses());
    f.put("AddressTypes", r->AddressTypes());
    f.put("Org", r->Org());
    f.put("Birthday", r->Birthday());
    f.put("Title", r->Title());
    f.put("URLs", r->URLs());
    f.put("Geo", r->Geo());
  } else if (auto* r = dynamic_cast<const CalendarParsedResult*>(&parsed)) {
    f.put("Summary", r->Summary());
    // Start is always formatted. End is formatted only when it is set, so "End" is absent
    // otherwise, while "isEndAllDay" is still written.
    f.put("Start", CalendarParsedResult::formatIso(r->isStartAllDay(), r->Start()));
    f.put("isStartAllDay", r->isStartAllDay());
    if (r->End()) f.put("End", CalendarParsedResult::formatIso(r->isEndAllDay(), *r->End()));
    f.put("isEndAllDay", r->isEndAllDay());
    f.put("Location", r->Location());
    f.put("Organizer", r->Organizer());
    f.put("Attendees", r->Attendees());
    f.put("Description", r->Description());
    f.put("Latitude", r->Latitude());
    f.put("Longitude", r->Longitude());
  }
}

}  // namespace

// "type" is put first, then the fields for the matching result type. Expanded product results also
// get an "UncommonAIs" object.
nlohmann::json parsedToJson(const ParsedResult& parsed) {
  json object = json::object();
  object["type"] = std::string(toString(parsed.Type()));
  Fields fields(object);
  addFields(parsed, fields);
  // One key per AI, each key and value cleaned. Should two entries share an AI, the later
  // assignment replaces the earlier one.
  if (auto* r = dynamic_cast<const ExpandedProductParsedResult*>(&parsed)) {
    json uncommon = json::object();
    for (const auto& [ai, value] : r->UncommonAIs()) uncommon[clean(ai)] = clean(value);
    object["UncommonAIs"] = std::move(uncommon);
  }
  return object;
}

// Results other than expanded products come back as DisplayResult unchanged. Unlike the JSON form,
// this text is not passed through clean.
std::string parsedDisplay(const ParsedResult& parsed) {
  auto* product = dynamic_cast<const ExpandedProductParsedResult*>(&parsed);
  if (!product) return parsed.DisplayResult();
  // GS1 element strings: the product, then one "name: value" line per field found.
  std::string text = parsed.DisplayResult();
  // A newline is added only when text is not empty. So an empty DisplayResult yields no leading
  // blank line, and an unset field adds no line at all.
  auto line = [&](const char* name, const OptionalString& value) {
    if (!value) return;
    if (!text.empty()) text += '\n';
    text += name;
    text += ": ";
    text += *value;
  };
  line("Sscc", product->Sscc());
  line("LotNumber", product->LotNumber());
  line("ProductionDate", product->ProductionDate());
  line("PackagingDate", product->PackagingDate());
  line("BestBeforeDate", product->BestBeforeDate());
  line("ExpirationDate", product->ExpirationDate());
  line("Weight", product->Weight());
  line("WeightType", product->WeightType());
  line("WeightIncrement", product->WeightIncrement());
  line("Price", product->Price());
  line("PriceIncrement", product->PriceIncrement());
  line("PriceCurrency", product->PriceCurrency());
  // Each uncommon AI is labelled in parentheses: an AI "99" with value "X" gives the line "(99):
  // X". The temporary label string lives until the end of the full expression, so its c_str()
  // stays valid for the whole call to line.
  for (const auto& [ai, value] : product->UncommonAIs()) line(("(" + ai + ")").c_str(), value);
  return text;
}

}  // namespace KodrinCli
