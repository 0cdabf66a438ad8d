// General-purpose decoding of RSS Expanded: the numeric, alphanumeric and ISO/IEC 646
// encodations of ISO/IEC 24724 and the latches between them. Every read first checks that the
// payload still holds the bits it needs.
#include "kodrin/oned/rss/expanded/decoders/GeneralAppIdDecoder.h"

#include "kodrin/core/Errors.h"
#include "kodrin/oned/rss/expanded/decoders/FieldParser.h"

namespace Kodrin::OneD::RSS::Expanded::Decoders {

// Each pass decodes one field and passes its text through FieldParser. A digit left over after a
// field's FNC1 goes to the next pass in `remaining`, which puts it first in that field's text.
// `buff` is taken by value, so the caller's string is not changed.
std::string GeneralAppIdDecoder::decodeAllCodes(std::string buff, int initialPosition) {
  int currentPosition = initialPosition;
  std::optional<int> remaining;
  while (true) {
    const DecodedInformation info = decodeGeneralPurposeField(currentPosition, remaining);
    // Text the AI tables cannot split is kept as it stands rather than dropped.
    buff += FieldParser::parseFieldsKeepingRest(info.NewString());
    remaining = info.isRemaining() ? std::optional<int>(info.RemainingValue()) : std::nullopt;
    if (currentPosition == info.NewPosition()) break;  // no progress: the field is exhausted
    currentPosition = info.NewPosition();
  }
  return buff;
}

// buffer_ and current_ are shared with the block parsers, which append to the one and advance the
// other. Clearing buffer_ here keeps the previous field's text out of this one.
DecodedInformation GeneralAppIdDecoder::decodeGeneralPurposeField(int pos, std::optional<int> remaining) {
  buffer_.clear();
  if (remaining) buffer_ += std::to_string(*remaining);
  current_.setPosition(pos);
  // The encodation is not reset: a field continues in the mode in which the previous one ended.
  const auto lastDecoded = parseBlocks();
  // A numeric block that met FNC1 followed by a real digit reports that digit here, for the next
  // field.
  if (lastDecoded && lastDecoded->isRemaining())
    return DecodedInformation(current_.Position(), buffer_, lastDecoded->RemainingValue());
  return DecodedInformation(current_.Position(), buffer_);
}

int GeneralAppIdDecoder::extractNumericValueFromBitArray(int pos, int bits) const {
  return extractNumericValueFromBitArray(*information_, pos, bits);
}

// `bits` is capped at 31, so the highest shift, 1 << 30, stays inside int. The end check is
// written as pos > Size - bits so that pos + bits cannot overflow. Example: the bits 1, 0, 1 with
// bits = 3 give 4 + 1 = 5.
int GeneralAppIdDecoder::extractNumericValueFromBitArray(const BitArray& information, int pos, int bits) {
  if (pos < 0 || bits < 0 || bits > 31 || pos > information.Size() - bits) throw IndexOutOfRangeException();
  int value = 0;
  for (int i = 0; i < bits; ++i)
    if (information.get(pos + i)) value |= 1 << (bits - i - 1);
  return value;
}

// Each block parses one encodation until it ends the field or latches, and the loop then
// dispatches on the new mode. It also stops when a block neither finishes nor moves the position,
// because the bits there fit no encodation and no latch, so the loop cannot spin.
std::optional<DecodedInformation> GeneralAppIdDecoder::parseBlocks() {
  BlockParsedResult result;
  bool isFinished;
  do {
    const int initialPosition = current_.Position();
    if (current_.isAlpha())
      result = parseAlphaBlock();
    else if (current_.isIsoIec646())
      result = parseIsoIec646Block();
    else
      result = parseNumericBlock();
    isFinished = result.isFinished();
    if (initialPosition == current_.Position() && !isFinished) break;
  } while (!isFinished);
  return result.DecodedInformationValue();
}

// FNC1 as the first digit ends the field, and a real second digit after it is returned as the
// remaining value for the next field. FNC1 as the second digit ends the field after the first
// digit.
BlockParsedResult GeneralAppIdDecoder::parseNumericBlock() {
  while (isStillNumeric(current_.Position())) {
    const DecodedNumeric numeric = decodeNumeric(current_.Position());
    current_.setPosition(numeric.NewPosition());
    if (numeric.isFirstDigitFNC1()) {
      if (numeric.isSecondDigitFNC1())
        return BlockParsedResult(DecodedInformation(current_.Position(), buffer_), true);
      return BlockParsedResult(DecodedInformation(current_.Position(), buffer_, numeric.SecondDigit()), true);
    }
    buffer_ += static_cast<char>('0' + numeric.FirstDigit());
    if (numeric.isSecondDigitFNC1())
      return BlockParsedResult(DecodedInformation(current_.Position(), buffer_), true);
    buffer_ += static_cast<char>('0' + numeric.SecondDigit());
  }
  // Four zero bits, or only zeros up to the end, switch to alphanumeric.
  if (isNumericToAlphaNumericLatch(current_.Position())) {
    current_.setAlpha();
    current_.incrementPosition(4);
  }
  return BlockParsedResult(false);
}

BlockParsedResult GeneralAppIdDecoder::parseIsoIec646Block() {
  while (isStillIsoIec646(current_.Position())) {
    const DecodedChar iso = decodeIsoIec646(current_.Position());
    current_.setPosition(iso.NewPosition());
    if (iso.isFNC1()) {
      // FNC1 ends the field and implies a latch to numeric, where every AI begins.
      current_.setNumeric();
      return BlockParsedResult(DecodedInformation(current_.Position(), buffer_), true);
    }
    buffer_ += iso.Value();
  }
  // 000 latches to numeric and 00100 back to alphanumeric. The 00100 step is clamped to the end:
  // with size 100 and position 97, 102 is not below 100, so the position becomes 100.
  if (isAlphaOr646ToNumericLatch(current_.Position())) {
    current_.incrementPosition(3);
    current_.setNumeric();
  } else if (isAlphaTo646ToAlphaLatch(current_.Position())) {
    if (current_.Position() + 5 < size())
      current_.incrementPosition(5);
    else
      current_.setPosition(size());
    current_.setAlpha();
  }
  return BlockParsedResult(false);
}

BlockParsedResult GeneralAppIdDecoder::parseAlphaBlock() {
  while (isStillAlpha(current_.Position())) {
    const DecodedChar alpha = decodeAlphanumeric(current_.Position());
    current_.setPosition(alpha.NewPosition());
    if (alpha.isFNC1()) {
      current_.setNumeric();  // as after FNC1 in ISO/IEC 646
      return BlockParsedResult(DecodedInformation(current_.Position(), buffer_), true);
    }
    buffer_ += alpha.Value();
  }
  // These are the same latches as in ISO/IEC 646, except that 00100 here leads into ISO/IEC 646.
  if (isAlphaOr646ToNumericLatch(current_.Position())) {
    current_.incrementPosition(3);
    current_.setNumeric();
  } else if (isAlphaTo646ToAlphaLatch(current_.Position())) {
    if (current_.Position() + 5 < size())
      current_.incrementPosition(5);
    else
      current_.setPosition(size());
    current_.setIsoIec646();
  }
  return BlockParsedResult(false);
}

// Example: with size 20, pos 15 is above 13 and at most 16, so true; pos 17 gives false. In the
// full case, a set bit among the first four makes the 7-bit value at least 8, the lowest pair
// decodeNumeric maps.
bool GeneralAppIdDecoder::isStillNumeric(int pos) const {
  // A digit pair takes 7 bits, one of the first four set; near the end, 4 bits hold one digit.
  if (pos > size() - 7) return pos <= size() - 4;
  for (int i = pos; i < pos + 3; ++i)
    if (information_->get(i)) return true;
  return information_->get(pos + 3);
}

// Full form: value = 8 + 11 × first + second. So 8 gives 0 and 0, and 20 gives 1 and 1.
DecodedNumeric GeneralAppIdDecoder::decodeNumeric(int pos) const {
  if (pos > size() - 7) {
    // The short form at the end: one digit (value - 1) then FNC1, or FNC1 alone for 0. Values
    // above 10 encode no digit.
    const int numeric = extractNumericValueFromBitArray(pos, 4);
    // Returning size() as the new position consumes the rest of the payload.
    if (numeric == 0) return DecodedNumeric(size(), DecodedNumeric::FNC1, DecodedNumeric::FNC1);
    if (numeric - 1 > 9) throw FormatException();
    return DecodedNumeric(size(), numeric - 1, DecodedNumeric::FNC1);
  }
  const int numeric = extractNumericValueFromBitArray(pos, 7);
  return DecodedNumeric(pos + 7, (numeric - 8) / 11, (numeric - 8) % 11);
}

// Widths are tried from the shortest: 5 bits for digits and FNC1 (5..15), 7 for letters (64..115),
// 8 for punctuation (232..252). A longer width is read only while the payload still holds it.
bool GeneralAppIdDecoder::isStillIsoIec646(int pos) const {
  if (pos > size() - 5) return false;
  const int fiveBitValue = extractNumericValueFromBitArray(pos, 5);
  if (fiveBitValue >= 5 && fiveBitValue < 16) return true;
  if (pos > size() - 7) return false;
  const int sevenBitValue = extractNumericValueFromBitArray(pos, 7);
  if (sevenBitValue >= 64 && sevenBitValue < 116) return true;
  if (pos > size() - 8) return false;
  const int eightBitValue = extractNumericValueFromBitArray(pos, 8);
  return eightBitValue >= 232 && eightBitValue < 253;
}

DecodedChar GeneralAppIdDecoder::decodeIsoIec646(int pos) const {
  const int fiveBitValue = extractNumericValueFromBitArray(pos, 5);
  if (fiveBitValue == 15) return DecodedChar(pos + 5, DecodedChar::FNC1);
  if (fiveBitValue >= 5 && fiveBitValue < 15)
    return DecodedChar(pos + 5, static_cast<char>('0' + fiveBitValue - 5));
  const int sevenBitValue = extractNumericValueFromBitArray(pos, 7);
  if (sevenBitValue >= 64 && sevenBitValue < 90)
    return DecodedChar(pos + 7, static_cast<char>(sevenBitValue + 1));
  if (sevenBitValue >= 90 && sevenBitValue < 116)
    return DecodedChar(pos + 7, static_cast<char>(sevenBitValue + 7));
  const int eightBitValue = extractNumericValueFromBitArray(pos, 8);
  // 232 .. 252 in the order of the ISO/IEC 646 subset table of ISO/IEC 24724.
  static constexpr char PUNCTUATION[] = "!\"%&'()*+,-./:;<=>?_ ";
  static_assert(sizeof(PUNCTUATION) - 1 == 253 - 232);
  // When called from parseIsoIec646Block, the isStillIsoIec646 test has already limited the value
  // to this range.
  if (eightBitValue < 232 || eightBitValue > 252)
    throw ArgumentException("Decoding invalid ISO/IEC 646 value: " + std::to_string(eightBitValue));
  return DecodedChar(pos + 8, PUNCTUATION[eightBitValue - 232]);
}

// The 6-bit range begins at 16, but 16..31 start with a 5-bit value of 8..15, which is already
// accepted above. In effect this adds 32..62.
bool GeneralAppIdDecoder::isStillAlpha(int pos) const {
  if (pos > size() - 5) return false;
  const int fiveBitValue = extractNumericValueFromBitArray(pos, 5);
  if (fiveBitValue >= 5 && fiveBitValue < 16) return true;
  if (pos > size() - 6) return false;
  const int sixBitValue = extractNumericValueFromBitArray(pos, 6);
  return sixBitValue >= 16 && sixBitValue < 63;
}

// The 6-bit values 32..57 plus 33 give 'A'..'Z' (32 gives 'A'), and 58..62 index the punctuation
// list.
DecodedChar GeneralAppIdDecoder::decodeAlphanumeric(int pos) const {
  const int fiveBitValue = extractNumericValueFromBitArray(pos, 5);
  if (fiveBitValue == 15) return DecodedChar(pos + 5, DecodedChar::FNC1);
  if (fiveBitValue >= 5 && fiveBitValue < 15)
    return DecodedChar(pos + 5, static_cast<char>('0' + fiveBitValue - 5));
  const int sixBitValue = extractNumericValueFromBitArray(pos, 6);
  if (sixBitValue >= 32 && sixBitValue < 58) return DecodedChar(pos + 6, static_cast<char>(sixBitValue + 33));
  static constexpr char PUNCTUATION[] = "*,-./";  // 58 .. 62
  if (sixBitValue < 58 || sixBitValue > 62)
    throw InvalidOperationException("Decoding invalid alphanumeric value: " + std::to_string(sixBitValue));
  return DecodedChar(pos + 6, PUNCTUATION[sixBitValue - 58]);
}

// With fewer than five bits left, only those bits are compared. A tail of "00" or "001" matches;
// "000" does not, since bit 2 must be set.
bool GeneralAppIdDecoder::isAlphaTo646ToAlphaLatch(int pos) const {
  // 00100, as far as the payload goes (at least one bit).
  if (pos >= size()) return false;
  for (int i = 0; i < 5 && i < size() - pos; ++i) {
    if (i == 2) {
      if (!information_->get(pos + 2)) return false;
    } else if (information_->get(pos + i)) {
      return false;
    }
  }
  return true;
}

// Unlike the other two latches, this one needs all three bits present.
bool GeneralAppIdDecoder::isAlphaOr646ToNumericLatch(int pos) const {
  // 000
  if (pos > size() - 3) return false;
  for (int i = pos; i < pos + 3; ++i)
    if (information_->get(i)) return false;
  return true;
}

// Example: with two bits left, "00" latches and "01" does not.
bool GeneralAppIdDecoder::isNumericToAlphaNumericLatch(int pos) const {
  // 0000, or as many zeros as remain before the end (at least one).
  if (pos >= size()) return false;
  for (int i = 0; i < 4 && i < size() - pos; ++i)
    if (information_->get(pos + i)) return false;
  return true;
}

}  // namespace Kodrin::OneD::RSS::Expanded::Decoders
