// One pass over the bytes tracks, for each candidate set, whether the bytes are still valid in
// it and a few statistics that break ties between the candidates that survive.
#include "kodrin/common/StringUtils.h"

#include <algorithm>

namespace Kodrin::Common {

std::string StringUtils::guessEncoding(std::span<const std::uint8_t> bytes, const DecodeHints* hints) {
  if (hints != nullptr) {
    // Only a string value counts; a value of another type is treated as no hint.
    if (const HintValue* value = hints->find(DecodeHintType::CHARACTER_SET)) {
      if (const std::string* name = std::get_if<std::string>(value)) return *name;
    }
  }

  const std::size_t length = bytes.size();
  bool canBeISO88591 = true;
  bool canBeShiftJIS = true;
  bool canBeUTF8 = true;
  int utf8BytesLeft = 0;
  int utf2BytesChars = 0;
  int utf3BytesChars = 0;
  int utf4BytesChars = 0;
  int sjisBytesLeft = 0;
  int sjisKatakanaChars = 0;
  int sjisCurKatakanaWordLength = 0;
  int sjisCurDoubleBytesWordLength = 0;
  int sjisMaxKatakanaWordLength = 0;
  int sjisMaxDoubleBytesWordLength = 0;
  std::size_t isoHighOther = 0;

  const bool utf8bom = length > 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;

  for (std::size_t i = 0; i < length && (canBeISO88591 || canBeShiftJIS || canBeUTF8); i++) {
    const int value = bytes[i];

    if (canBeUTF8) {
      if (utf8BytesLeft > 0) {
        if ((value & 0x80) == 0) {
          canBeUTF8 = false;
        } else {
          utf8BytesLeft--;
        }
      } else if ((value & 0x80) != 0) {
        if ((value & 0x40) == 0) {
          canBeUTF8 = false;
        } else {
          utf8BytesLeft++;
          if ((value & 0x20) == 0) {
            utf2BytesChars++;
          } else {
            utf8BytesLeft++;
            if ((value & 0x10) == 0) {
              utf3BytesChars++;
            } else {
              utf8BytesLeft++;
              if ((value & 0x08) == 0) {
                utf4BytesChars++;
              } else {
                canBeUTF8 = false;
              }
            }
          }
        }
      }
    }

    if (canBeISO88591) {
      if (value > 0x7F && value < 0xA0) {
        canBeISO88591 = false;
      } else if (value > 0x9F && (value < 0xC0 || value == 0xD7 || value == 0xF7)) {
        isoHighOther++;
      }
    }

    if (canBeShiftJIS) {
      if (sjisBytesLeft > 0) {
        if (value < 0x40 || value == 0x7F || value > 0xFC) {
          canBeShiftJIS = false;
        } else {
          sjisBytesLeft--;
        }
      } else if (value == 0x80 || value == 0xA0 || value > 0xEF) {
        canBeShiftJIS = false;
      } else if (value > 0xA0 && value < 0xE0) {
        // Half-width katakana.
        sjisKatakanaChars++;
        sjisCurDoubleBytesWordLength = 0;
        sjisCurKatakanaWordLength++;
        sjisMaxKatakanaWordLength = std::max(sjisMaxKatakanaWordLength, sjisCurKatakanaWordLength);
      } else if (value > 0x7F) {
        // Lead byte of a double-byte character.
        sjisBytesLeft++;
        sjisCurKatakanaWordLength = 0;
        sjisCurDoubleBytesWordLength++;
        sjisMaxDoubleBytesWordLength = std::max(sjisMaxDoubleBytesWordLength, sjisCurDoubleBytesWordLength);
      } else {
        sjisCurKatakanaWordLength = 0;
        sjisCurDoubleBytesWordLength = 0;
      }
    }
  }

  // A multi-byte sequence still open at the end rules its set out.
  if (canBeUTF8 && utf8BytesLeft > 0) canBeUTF8 = false;
  if (canBeShiftJIS && sjisBytesLeft > 0) canBeShiftJIS = false;

  if (canBeUTF8 && (utf8bom || utf2BytesChars + utf3BytesChars + utf4BytesChars > 0)) return UTF8;
  if (canBeShiftJIS &&
      (ASSUME_SHIFT_JIS || sjisMaxKatakanaWordLength >= 3 || sjisMaxDoubleBytesWordLength >= 3))
    return SHIFT_JIS;
  // Two katakana in a row, or many rare Latin-1 symbols, read more plausibly as Shift_JIS.
  if (canBeISO88591 && canBeShiftJIS)
    return (sjisMaxKatakanaWordLength == 2 && sjisKatakanaChars == 2) || isoHighOther * 10 >= length
               ? SHIFT_JIS
               : ISO88591;
  if (canBeISO88591) return ISO88591;
  if (canBeShiftJIS) return SHIFT_JIS;
  if (canBeUTF8) return UTF8;
  return PLATFORM_DEFAULT_ENCODING;
}

}  // namespace Kodrin::Common
