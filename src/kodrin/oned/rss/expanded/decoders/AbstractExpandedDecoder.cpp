// The encodation methods of RSS Expanded (ISO/IEC 24724, "encodation methods" clause): method
// selection from the header bits and the compressed GTIN, weight, price and date fields.
#include "kodrin/oned/rss/expanded/decoders/AbstractExpandedDecoder.h"

#include "kodrin/core/Errors.h"

namespace Kodrin::OneD::RSS::Expanded::Decoders {

namespace {

// `value` as `digits` decimal digits with leading zeros (value < 10^digits).
void appendPadded(std::string& buf, int value, std::size_t digits) {
  const std::string text = std::to_string(value);
  // Only the shortfall is padded: 42 with three digits becomes "042", and a value already `digits`
  // long is appended unchanged.
  if (text.size() < digits) buf.append(digits - text.size(), '0');
  buf += text;
}

}  // namespace

std::unique_ptr<AbstractExpandedDecoder> AbstractExpandedDecoder::createDecoder(const BitArray& information) {
  // The header's first bit is the linkage flag; the method starts at bit 1.
  if (information.get(1)) return std::make_unique<AI01AndOtherAIs>(information);
  if (!information.get(2)) return std::make_unique<AnyAIDecoder>(information);

  // With bit 1 clear and bit 2 set, a read of bits 1..4, most significant first, gives 4..7.
  // Values 4 and 5 are chosen here, 6 reads as 12 or 13 over five bits, and 7 reads as 56..63 over
  // seven bits.
  switch (GeneralAppIdDecoder::extractNumericValueFromBitArray(information, 1, 4)) {
    case 4:
      return std::make_unique<AI013103decoder>(information);
    case 5:
      return std::make_unique<AI01320xDecoder>(information);
  }
  switch (GeneralAppIdDecoder::extractNumericValueFromBitArray(information, 1, 5)) {
    case 12:
      return std::make_unique<AI01392xDecoder>(information);
    case 13:
      return std::make_unique<AI01393xDecoder>(information);
  }
  // The lowest of the seven bits picks the weight AI (even 310, odd 320) and the two bits above it
  // pick the date AI. For example, 61 = 0b0111101 gives "320" and "15".
  switch (GeneralAppIdDecoder::extractNumericValueFromBitArray(information, 1, 7)) {
    case 56:
      return std::make_unique<AI013x0x1xDecoder>(information, "310", "11");
    case 57:
      return std::make_unique<AI013x0x1xDecoder>(information, "320", "11");
    case 58:
      return std::make_unique<AI013x0x1xDecoder>(information, "310", "13");
    case 59:
      return std::make_unique<AI013x0x1xDecoder>(information, "320", "13");
    case 60:
      return std::make_unique<AI013x0x1xDecoder>(information, "310", "15");
    case 61:
      return std::make_unique<AI013x0x1xDecoder>(information, "320", "15");
    case 62:
      return std::make_unique<AI013x0x1xDecoder>(information, "310", "17");
    case 63:
      return std::make_unique<AI013x0x1xDecoder>(information, "320", "17");
  }
  throw InvalidOperationException("unknown decoder: " + information.ToString());
}

// Everything after the five header bits is general-purpose data, decoded with no text in front of
// it.
std::optional<std::string> AnyAIDecoder::parseInformation() {
  return GeneralDecoder().decodeAllCodes(std::string(), HEADER_SIZE);
}

// initialPosition points at the implied '9', so the check digit covers that 9 and the twelve
// decoded digits; after "(01)" it is 4.
bool AI01decoder::encodeCompressedGtin(std::string& buf, int currentPos) {
  buf += "(01)";
  const std::size_t initialPosition = buf.size();
  buf += '9';
  return encodeCompressedGtinWithoutAI(buf, currentPos, initialPosition);
}

bool AI01decoder::encodeCompressedGtinWithoutAI(std::string& buf, int currentPos,
                                                std::size_t initialBufferPosition) {
  // Each 10-bit block yields three digits, so the GTIN takes bits currentPos..currentPos+39; a
  // block of 7 is written "007".
  for (int i = 0; i < 4; ++i) {
    const int currentBlock = GeneralDecoder().extractNumericValueFromBitArray(currentPos + 10 * i, 10);
    // Ten bits hold up to 1023; a block above 999 would make a GTIN of the wrong length.
    if (currentBlock > 999) return false;
    appendPadded(buf, currentBlock, 3);
  }
  appendCheckDigit(buf, initialBufferPosition);
  return true;
}

void AI01decoder::appendCheckDigit(std::string& buf, std::size_t currentPos) {
  // Digits at even offsets from currentPos weigh 3 and the others weigh 1. buf.at throws
  // std::out_of_range when fewer than thirteen characters follow currentPos.
  int checkDigit = 0;
  for (std::size_t i = 0; i < 13; ++i) {
    const int digit = buf.at(i + currentPos) - '0';
    checkDigit += (i & 1) == 0 ? 3 * digit : digit;
  }
  // The outer modulo turns a sum ending in 0 into check digit 0 instead of 10: a sum of 57 gives
  // 3, and a sum of 60 gives 0.
  checkDigit = (10 - checkDigit % 10) % 10;
  buf += static_cast<char>('0' + checkDigit);
}

std::optional<std::string> AI01AndOtherAIs::parseInformation() {
  // The header, the GTIN's first digit and its twelve compressed digits.
  if (Information().Size() < HEADER_SIZE + 44) return std::nullopt;
  std::string buff = "(01)";
  const std::size_t initialGtinPosition = buff.size();
  const int firstGtinDigit = GeneralDecoder().extractNumericValueFromBitArray(HEADER_SIZE, 4);
  if (firstGtinDigit > 9) return std::nullopt;
  buff += static_cast<char>('0' + firstGtinDigit);
  if (!encodeCompressedGtinWithoutAI(buff, HEADER_SIZE + 4, initialGtinPosition)) return std::nullopt;
  // General-purpose data starts right after the 44 GTIN bits, with the "(01)..." text passed in as
  // its prefix.
  return GeneralDecoder().decodeAllCodes(std::move(buff), HEADER_SIZE + 44);
}

bool AI01weightDecoder::encodeCompressedWeight(std::string& buf, int currentPos, int weightSize) {
  // The raw number carries both the AI choice and the weight: addWeightCode reads the AI part and
  // checkWeight strips it before the six digits are written.
  const int originalWeightNumeric = GeneralDecoder().extractNumericValueFromBitArray(currentPos, weightSize);
  if (!addWeightCode(buf, originalWeightNumeric)) return false;
  const int weightNumeric = checkWeight(originalWeightNumeric);
  if (weightNumeric > 999999) return false;
  appendPadded(buf, weightNumeric, 6);
  return true;
}

std::optional<std::string> AI013x0xDecoder::parseInformation() {
  // Only a payload of exactly 60 bits (5 + 40 + 15) fits; any other length gives nullopt.
  if (Information().Size() != HEADER_SIZE + GTIN_SIZE + WEIGHT_SIZE) return std::nullopt;
  std::string buf;
  if (!encodeCompressedGtin(buf, HEADER_SIZE)) return std::nullopt;
  if (!encodeCompressedWeight(buf, HEADER_SIZE + GTIN_SIZE, WEIGHT_SIZE)) return std::nullopt;
  return buf;
}

// The 15-bit weight is at most 32767, so it is written unchanged after the fixed AI.
bool AI013103decoder::addWeightCode(std::string& buf, int) {
  buf += "(3103)";
  return true;
}

int AI013103decoder::checkWeight(int weight) {
  return weight;
}

// Below 10000 the number goes under 3202 as it is; from 10000 up, 10000 is taken off and it goes
// under 3203. So 12345 gives "(3203)002345" and 9876 gives "(3202)009876".
bool AI01320xDecoder::addWeightCode(std::string& buf, int weight) {
  buf += weight < 10000 ? "(3202)" : "(3203)";
  return true;
}

int AI01320xDecoder::checkWeight(int weight) {
  return weight < 10000 ? weight : weight - 10000;
}

std::optional<std::string> AI01392xDecoder::parseInformation() {
  // The price digit comes after the GTIN; a payload without room for it holds no price.
  if (Information().Size() < HEADER_SIZE + GTIN_SIZE + LAST_DIGIT_SIZE) return std::nullopt;
  std::string buf;
  if (!encodeCompressedGtin(buf, HEADER_SIZE)) return std::nullopt;
  // The two bits after the GTIN are the AI's last digit, 0..3, and the price follows in the
  // general-purpose field.
  const int lastAIdigit =
      GeneralDecoder().extractNumericValueFromBitArray(HEADER_SIZE + GTIN_SIZE, LAST_DIGIT_SIZE);
  buf += "(392";
  buf += static_cast<char>('0' + lastAIdigit);
  buf += ')';
  buf += GeneralDecoder()
             .decodeGeneralPurposeField(HEADER_SIZE + GTIN_SIZE + LAST_DIGIT_SIZE, std::nullopt)
             .NewString();
  return buf;
}

std::optional<std::string> AI01393xDecoder::parseInformation() {
  // The price digit and the three-digit currency follow the GTIN.
  if (Information().Size() < HEADER_SIZE + GTIN_SIZE + LAST_DIGIT_SIZE + FIRST_THREE_DIGITS_SIZE)
    return std::nullopt;
  std::string buf;
  if (!encodeCompressedGtin(buf, HEADER_SIZE)) return std::nullopt;
  const int lastAIdigit =
      GeneralDecoder().extractNumericValueFromBitArray(HEADER_SIZE + GTIN_SIZE, LAST_DIGIT_SIZE);
  buf += "(393";
  buf += static_cast<char>('0' + lastAIdigit);
  buf += ')';
  // Ten bits can reach 1023, so a currency value above 999 is rejected rather than written as four
  // digits.
  const int firstThreeDigits = GeneralDecoder().extractNumericValueFromBitArray(
      HEADER_SIZE + GTIN_SIZE + LAST_DIGIT_SIZE, FIRST_THREE_DIGITS_SIZE);
  if (firstThreeDigits > 999) return std::nullopt;
  appendPadded(buf, firstThreeDigits, 3);
  buf += GeneralDecoder()
             .decodeGeneralPurposeField(HEADER_SIZE + GTIN_SIZE + LAST_DIGIT_SIZE + FIRST_THREE_DIGITS_SIZE,
                                        std::nullopt)
             .NewString();
  return buf;
}

std::optional<std::string> AI013x0x1xDecoder::parseInformation() {
  // Exactly 84 bits (8 + 40 + 20 + 16) are required, so the date bits must be present even when
  // they hold the no-date value.
  if (Information().Size() != HEADER_SIZE + GTIN_SIZE + WEIGHT_SIZE + DATE_SIZE) return std::nullopt;
  std::string buf;
  if (!encodeCompressedGtin(buf, HEADER_SIZE)) return std::nullopt;
  if (!encodeCompressedWeight(buf, HEADER_SIZE + GTIN_SIZE, WEIGHT_SIZE)) return std::nullopt;
  if (!encodeCompressedDate(buf, HEADER_SIZE + GTIN_SIZE + WEIGHT_SIZE)) return std::nullopt;
  return buf;
}

bool AI013x0x1xDecoder::encodeCompressedDate(std::string& buf, int currentPos) {
  // The value is mixed-radix. The day is the remainder mod 32 (0..31, not checked further), the
  // month is the next remainder mod 12 plus 1, and the year is the quotient. 38400 is year 100,
  // month 1, day 0, the first value past two-digit years.
  int numericDate = GeneralDecoder().extractNumericValueFromBitArray(currentPos, DATE_SIZE);
  if (numericDate == 38400) return true;  // no date
  // ((year * 12) + month - 1) * 32 + day with a two-digit year: above 38400 is no date at all.
  if (numericDate > 38400) return false;
  buf += '(';
  buf += dateCode_;
  buf += ')';
  const int day = numericDate % 32;
  numericDate /= 32;
  const int month = numericDate % 12 + 1;
  numericDate /= 12;
  const int year = numericDate;
  appendPadded(buf, year, 2);
  appendPadded(buf, month, 2);
  appendPadded(buf, day, 2);
  return true;
}

bool AI013x0x1xDecoder::addWeightCode(std::string& buf, int weight) {
  // The decimal-point digit of the AI rides in the weight's hundred-thousands.
  const int lastAI = weight / 100000;
  // Twenty bits reach 1048575, whose hundred-thousands part is 10, which is not one digit. For
  // example, 312345 under "310" gives "(3103)" and then "012345".
  if (lastAI > 9) return false;
  buf += '(';
  buf += firstAIdigits_;
  buf += static_cast<char>('0' + lastAI);
  buf += ')';
  return true;
}

int AI013x0x1xDecoder::checkWeight(int weight) {
  return weight % 100000;
}

}  // namespace Kodrin::OneD::RSS::Expanded::Decoders
