// The parser list and the text helpers shared by all parsers.
#include "kodrin/client/result/ResultParser.h"

#include <charconv>

#include "kodrin/client/result/AddressBookAUResultParser.h"
#include "kodrin/client/result/AddressBookDoCoMoResultParser.h"
#include "kodrin/client/result/BizcardResultParser.h"
#include "kodrin/client/result/BookmarkDoCoMoResultParser.h"
#include "kodrin/client/result/EmailAddressResultParser.h"
#include "kodrin/client/result/EmailDoCoMoResultParser.h"
#include "kodrin/client/result/ExpandedProductResultParser.h"
#include "kodrin/client/result/GeoResultParser.h"
#include "kodrin/client/result/ISBNResultParser.h"
#include "kodrin/client/result/ProductResultParser.h"
#include "kodrin/client/result/SMSMMSResultParser.h"
#include "kodrin/client/result/SMSTOMMSTOResultParser.h"
#include "kodrin/client/result/SMTPResultParser.h"
#include "kodrin/client/result/TelResultParser.h"
#include "kodrin/client/result/TextParsedResult.h"
#include "kodrin/client/result/URIResultParser.h"
#include "kodrin/client/result/URLTOResultParser.h"
#include "kodrin/client/result/VCardResultParser.h"
#include "kodrin/client/result/VEventResultParser.h"
#include "kodrin/client/result/VINResultParser.h"
#include "kodrin/client/result/WifiResultParser.h"
#include "kodrin/common/Regex.h"
#include "kodrin/core/Utf8.h"

namespace Kodrin::Client::Result {

namespace {

// Anchored at both ends with \A and \z, so a match means the whole string is digits; the
// function-local static is compiled once, on the first call, and the language guarantees that
// concurrent first calls still initialise it only once.
const Common::Regex& DIGITS() {
  static const Common::Regex regex(R"(\A(?:\d+)\z)");
  return regex;
}

// Byte length of the white-space character that starts at text[i], or 0. White space is what
// Unicode calls so: the ASCII controls TAB..CR, the space separators, U+0085, U+2028 and U+2029.
std::size_t whiteSpaceAt(std::string_view text, std::size_t i) noexcept {
  // Reads past the end as 0, which is no byte of any white-space sequence, so a multi-byte test
  // cut short by the end of text simply fails instead of reading out of range.
  auto byte = [&](std::size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u; };
  unsigned b0 = byte(i);
  // TAB..CR is 0x09..0x0D, so line feed, vertical tab, form feed and carriage return count as
  // well.
  if (b0 == ' ' || (b0 >= '\t' && b0 <= '\r')) return 1;
  // The two-byte forms are U+0085 and U+00A0, the no-break space.
  if (b0 == 0xC2) return byte(i + 1) == 0x85 || byte(i + 1) == 0xA0 ? 2 : 0;
  unsigned b1 = byte(i + 1), b2 = byte(i + 2);
  if (b0 == 0xE1) return b1 == 0x9A && b2 == 0x80 ? 3 : 0;  // U+1680
  if (b0 == 0xE2) {
    // The lead pair E2 80 covers U+2000..U+200A, U+2028, U+2029 and U+202F.
    if (b1 == 0x80 && ((b2 >= 0x80 && b2 <= 0x8A) || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF)) return 3;
    return b1 == 0x81 && b2 == 0x9F ? 3 : 0;  // U+205F
  }
  if (b0 == 0xE3) return b1 == 0x80 && b2 == 0x80 ? 3 : 0;  // U+3000
  // Any other byte, including a lone continuation byte or a position at or past the end, is not
  // white space.
  return 0;
}

// Byte length of a white-space character that ends just before text[end], or 0.
std::size_t whiteSpaceBefore(std::string_view text, std::size_t end) noexcept {
  // Tries each possible start 1, 2 or 3 bytes back and demands that the character found there ends
  // exactly at end; a character that starts there but runs past end does not count. Example: bytes
  // 61 E3 80 80 with end 4 fail at lengths 1 and 2 and succeed at 3.
  for (std::size_t length = 1; length <= 3 && length <= end; ++length) {
    if (whiteSpaceAt(text, end - length) == length) return length;
  }
  return 0;
}

// The ASCII subset of whiteSpaceAt; parseInvariantDouble strips only these, not the Unicode spaces
// that trim removes.
bool isAsciiSpace(char c) noexcept {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// Only A..Z are folded; bytes of multi-byte UTF-8 characters are at least 0x80 and pass through
// unchanged, so they must match byte for byte.
char asciiLower(char c) noexcept {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

// Built by a lambda run once on the first call. parseResult takes the first non-null result, so
// order decides: URIResultParser accepts any text that starts with two or more letters or digits
// and a colon, such as "sms:" or "geo:", so it has to stay after the parsers for those schemes.
const std::vector<std::unique_ptr<const ResultParser>>& ResultParser::PARSERS() {
  static const std::vector<std::unique_ptr<const ResultParser>> parsers = [] {
    std::vector<std::unique_ptr<const ResultParser>> list;
    list.push_back(std::make_unique<BookmarkDoCoMoResultParser>());
    list.push_back(std::make_unique<AddressBookDoCoMoResultParser>());
    list.push_back(std::make_unique<EmailDoCoMoResultParser>());
    list.push_back(std::make_unique<AddressBookAUResultParser>());
    list.push_back(std::make_unique<VCardResultParser>());
    list.push_back(std::make_unique<BizcardResultParser>());
    list.push_back(std::make_unique<VEventResultParser>());
    list.push_back(std::make_unique<EmailAddressResultParser>());
    list.push_back(std::make_unique<SMTPResultParser>());
    list.push_back(std::make_unique<TelResultParser>());
    list.push_back(std::make_unique<SMSMMSResultParser>());
    list.push_back(std::make_unique<SMSTOMMSTOResultParser>());
    list.push_back(std::make_unique<GeoResultParser>());
    list.push_back(std::make_unique<WifiResultParser>());
    list.push_back(std::make_unique<URLTOResultParser>());
    list.push_back(std::make_unique<URIResultParser>());
    list.push_back(std::make_unique<ISBNResultParser>());
    list.push_back(std::make_unique<ProductResultParser>());
    list.push_back(std::make_unique<ExpandedProductResultParser>());
    list.push_back(std::make_unique<VINResultParser>());
    return list;
  }();
  return parsers;
}

// Never returns null: when no parser claims the text, even an absent one, it becomes a
// TextParsedResult with no language.
std::shared_ptr<ParsedResult> ResultParser::parseResult(const Kodrin::Result& result) {
  for (const auto& parser : PARSERS()) {
    if (auto parsed = parser->parse(result)) return parsed;
  }
  return std::make_shared<TextParsedResult>(result.Text(), std::nullopt);
}

// Turns a present value into a one-element array and keeps an absent one absent.
OptionalStringArray ResultParser::maybeWrap(const OptionalString& value) {
  if (!value) return std::nullopt;
  return StringArray{*value};
}

// Text without a backslash is copied in one step; otherwise the part before the first backslash is
// copied and the loop starts at that backslash. Example: a\;b\\c becomes a;b\c, and a lone
// trailing backslash is dropped.
std::string ResultParser::unescapeBackslash(std::string_view escaped) {
  auto backslash = escaped.find('\\');
  if (backslash == std::string_view::npos) return std::string(escaped);
  std::string unescaped(escaped.substr(0, backslash));
  bool nextIsEscaped = false;
  // Byte by byte is safe here: a backslash never occurs inside a multi-byte UTF-8 sequence.
  for (std::size_t i = backslash; i < escaped.size(); ++i) {
    char c = escaped[i];
    if (nextIsEscaped || c != '\\') {
      unescaped += c;
      nextIsEscaped = false;
    } else {
      nextIsEscaped = true;
    }
  }
  return unescaped;
}

// Takes a code point rather than a byte because urlDecode and the quoted-printable decoder work on
// decoded characters.
int ResultParser::parseHexDigit(char32_t c) noexcept {
  if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
  if (c >= U'a' && c <= U'f') return 10 + static_cast<int>(c - U'a');
  if (c >= U'A' && c <= U'F') return 10 + static_cast<int>(c - U'A');
  return -1;
}

// The size is compared in bytes before the regex runs, so a wrong length never reaches the regex;
// an absent value or a length of 0 is always false.
bool ResultParser::isStringOfDigits(const OptionalString& value, std::size_t length) {
  return value && length > 0 && length == value->size() && DIGITS().isMatch(*value);
}

// The bound is written as length > size - offset so that offset + length cannot overflow; offset
// may equal the size, but then any length above 0 fails. Example: "ab123", 2, 3 is true; "ab123",
// 2, 4 is false.
bool ResultParser::isSubstringOfDigits(std::string_view value, std::size_t offset, std::size_t length) {
  if (length == 0 || offset > value.size() || length > value.size() - offset) return false;
  return DIGITS().isMatch(value.substr(offset, length));
}

// Only text after the first '?' is read; "x?" gives an empty map, not nullopt. Later duplicates of
// a key overwrite earlier ones, and keys are not URL-decoded, only values.
std::optional<NameValuePairs> ResultParser::parseNameValuePairs(std::string_view uri) {
  auto paramStart = uri.find('?');
  if (paramStart == std::string_view::npos) return std::nullopt;
  NameValuePairs result;
  std::string_view query = uri.substr(paramStart + 1);
  while (true) {
    auto ampersand = query.find('&');
    appendKeyValue(query.substr(0, ampersand), result);
    if (ampersand == std::string_view::npos) break;
    // A trailing '&' leaves an empty segment, which appendKeyValue ignores because it has no '='.
    query.remove_prefix(ampersand + 1);
  }
  return result;
}

// Splits at the first '=', so "a=b=c" stores key a with value "b=c"; a segment without '=' adds
// nothing.
void ResultParser::appendKeyValue(std::string_view keyValue, NameValuePairs& result) {
  auto equals = keyValue.find('=');
  if (equals == std::string_view::npos) return;
  result.insert_or_assign(std::string(keyValue.substr(0, equals)), urlDecode(keyValue.substr(equals + 1)));
}

OptionalString ResultParser::urlDecode(const OptionalString& escaped) {
  if (!escaped) return std::nullopt;
  return urlDecode(std::string_view(*escaped));
}

// The text before the first '+' or '%' is copied as bytes; the rest is decoded to code points so
// that a non-ASCII character after '%' is copied whole.
std::string ResultParser::urlDecode(std::string_view escaped) {
  auto first = findFirstEscape(escaped);
  if (first == std::string_view::npos) return std::string(escaped);
  std::string unescaped(escaped.substr(0, first));
  std::u32string chars = toCodePoints(escaped.substr(first));
  const std::size_t max = chars.size();
  for (std::size_t i = 0; i < max; ++i) {
    char32_t c = chars[i];
    if (c == U'+') {
      unescaped += ' ';
    } else if (c == U'%') {
      // Fewer than two characters follow, so the '%' is kept and the loop goes on: "%4" at the end
      // stays "%4".
      if (i + 2 >= max) {
        unescaped += '%';  // nothing, or only one character, follows
        continue;
      }
      int high = parseHexDigit(chars[i + 1]);
      int low = parseHexDigit(chars[i + 2]);
      // The two characters after a malformed escape are copied and skipped, so a '%' among them
      // never starts an escape: "%%41" stays "%%41".
      if (high < 0 || low < 0) {
        unescaped += '%';
        appendUtf8(unescaped, chars[i + 1]);
        appendUtf8(unescaped, chars[i + 2]);
      } else {
        // high * 16 + low is 0..255 and is written as that code point, so "%41" gives "A" and
        // "%C3%A9" gives the two characters U+00C3 and U+00A9.
        appendUtf8(unescaped, static_cast<char32_t>(high * 16 + low));
      }
      i += 2;
    } else {
      appendUtf8(unescaped, c);
    }
  }
  return unescaped;
}

// A '+' alone is enough to send the text through the decoding path.
std::size_t ResultParser::findFirstEscape(std::string_view escaped) noexcept {
  return escaped.find_first_of("+%");
}

// The prefix is searched anywhere in the text, not only at the start of a field. Example: prefix
// "N:", endChar ';' and text N:Doe\;John;TEL:1; give the single value "Doe;John", because the
// first ';' has one backslash before it and is skipped.
OptionalStringArray ResultParser::matchPrefixedField(std::string_view prefix, std::string_view rawText,
                                                     char endChar, bool trim) {
  StringArray matches;
  std::size_t i = 0;
  const std::size_t max = rawText.size();
  while (i < max) {
    i = rawText.find(prefix, i);
    if (i == std::string_view::npos) break;
    i += prefix.size();
    const std::size_t start = i;
    while (true) {
      i = rawText.find(endChar, i);
      // The search for the next prefix also ends here, because i = max stops the outer loop.
      if (i == std::string_view::npos) {
        // No terminating character: this occurrence yields nothing, and the scan is over.
        i = max;
        break;
      }
      // An end character behind an odd number of backslashes is escaped and part of the value;
      // behind an even number the backslashes escape each other ("a\\;" ends after "a\").
      std::size_t backslashes = 0;
      while (backslashes < i && rawText[i - 1 - backslashes] == '\\') ++backslashes;
      if (backslashes % 2 != 0) {
        ++i;
        continue;
      }
      std::string element = unescapeBackslash(rawText.substr(start, i - start));
      if (trim) element = ResultParser::trim(element);
      // A value that is empty after unescaping and trimming is dropped, so "N:;" adds nothing.
      if (!element.empty()) matches.push_back(std::move(element));
      // Steps past the end character so that the next prefix search starts after this value.
      ++i;
      break;
    }
  }
  if (matches.empty()) return std::nullopt;
  return matches;
}

// Only the first value is returned; later occurrences are still scanned and then discarded.
OptionalString ResultParser::matchSinglePrefixedField(std::string_view prefix, std::string_view rawText,
                                                      char endChar, bool trim) {
  auto matches = matchPrefixedField(prefix, rawText, endChar, trim);
  if (!matches) return std::nullopt;
  return std::move(matches->front());
}

// Leading white space is skipped forwards and trailing white space backwards; a text made only of
// white space gives an empty string.
std::string ResultParser::trim(std::string_view text) {
  std::size_t begin = 0;
  while (std::size_t length = whiteSpaceAt(text, begin)) begin += length;
  std::size_t end = text.size();
  while (end > begin) {
    std::size_t length = whiteSpaceBefore(text, end);
    // Stops when no white space ends at end, or when removing it would move end before begin.
    if (length == 0 || end - length < begin) break;
    end -= length;
  }
  return std::string(text.substr(begin, end - begin));
}

// Only ASCII white space is stripped here. The sign is handled by hand because std::from_chars
// accepts no leading '+'. Example: " -1.5e3 " becomes "1.5e3", which parses to 1500 and is
// returned as -1500.
std::optional<double> ResultParser::parseInvariantDouble(std::string_view text) {
  while (!text.empty() && isAsciiSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isAsciiSpace(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Only digits or a decimal point may start the number: no second sign, no "inf" or "nan".
  if (text.empty() || !((text.front() >= '0' && text.front() <= '9') || text.front() == '.'))
    return std::nullopt;
  double value = 0.0;
  // general accepts both fixed and exponent notation; an out-of-range value gives
  // result_out_of_range, and text left over, as in "1.5x", leaves end short of the end of text, so
  // both are refused.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return negative ? -value : value;
}

// Byte lengths must match; only ASCII letters compare without regard to case.
bool ResultParser::equalsIgnoreCase(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  }
  return true;
}

// Compares only the first prefix.size() bytes of text, after checking that text is long enough.
bool ResultParser::startsWithIgnoreCase(std::string_view text, std::string_view prefix) noexcept {
  return text.size() >= prefix.size() && equalsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace Kodrin::Client::Result
