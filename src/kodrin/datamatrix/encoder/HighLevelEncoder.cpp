// Data Matrix high-level encoding: the six encoders, the look-ahead and the padding.
#include "kodrin/datamatrix/encoder/HighLevelEncoder.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "kodrin/core/Errors.h"
#include "kodrin/core/Utf8.h"
#include "kodrin/datamatrix/encoder/EncoderContext.h"

namespace Kodrin::DataMatrix::Internal {

namespace {

using HLE = HighLevelEncoder;

std::string illegalModeMessage(int mode) {
  return "Illegal mode: " + std::to_string(mode);
}

int latchFor(int mode) {
  switch (mode) {
    case HLE::C40_ENCODATION:
      return HLE::LATCH_TO_C40;
    case HLE::TEXT_ENCODATION:
      return HLE::LATCH_TO_TEXT;
    case HLE::X12_ENCODATION:
      return HLE::LATCH_TO_ANSIX12;
    case HLE::EDIFACT_ENCODATION:
      return HLE::LATCH_TO_EDIFACT;
    case HLE::BASE256_ENCODATION:
      return HLE::LATCH_TO_BASE256;
    default:
      throw InvalidOperationException(illegalModeMessage(mode));
  }
}

// ISO/IEC 16022, Annex B.1: the 253-state algorithm that randomises pad codewords; `position` is
// the 1-based position of the codeword in the symbol.
int randomize253State(int ch, int codewordPosition) {
  const int pseudoRandom = ((149 * codewordPosition) % 253) + 1;
  const int tempVariable = ch + pseudoRandom;
  return tempVariable <= 254 ? tempVariable : tempVariable - 254;
}

// ISO/IEC 16022, Annex B.2: the 255-state algorithm for Base 256 codewords.
int randomize255State(int ch, int codewordPosition) {
  const int pseudoRandom = ((149 * codewordPosition) % 255) + 1;
  const int tempVariable = ch + pseudoRandom;
  return tempVariable <= 255 ? tempVariable : tempVariable - 256;
}

class Encoder {
 public:
  virtual ~Encoder() = default;
  virtual int EncodingMode() const = 0;
  virtual void encode(EncoderContext& context) = 0;
};

class ASCIIEncoder final : public Encoder {
 public:
  int EncodingMode() const override { return HLE::ASCII_ENCODATION; }

  void encode(EncoderContext& context) override {
    const std::string& msg = context.Message();
    if (HLE::determineConsecutiveDigitCount(msg, context.pos) >= 2) {
      const int d1 = static_cast<unsigned char>(msg[static_cast<std::size_t>(context.pos)]);
      const int d2 = static_cast<unsigned char>(msg[static_cast<std::size_t>(context.pos + 1)]);
      context.writeCodeword(encodeASCIIDigits(d1, d2));
      context.pos += 2;
      return;
    }
    const int c = context.CurrentChar();
    const int newMode = HLE::lookAheadTest(msg, context.pos, EncodingMode());
    if (newMode != EncodingMode()) {
      context.writeCodeword(latchFor(newMode));
      context.signalEncoderChange(newMode);
      return;
    }
    if (HLE::isExtendedASCII(c)) {
      context.writeCodeword(HLE::UPPER_SHIFT);
      context.writeCodeword(c - 128 + 1);
    } else {
      context.writeCodeword(c + 1);
    }
    context.pos++;
  }

 private:
  static int encodeASCIIDigits(int digit1, int digit2) {
    if (!HLE::isDigit(digit1) || !HLE::isDigit(digit2)) {
      std::string pair;
      appendUtf8(pair, static_cast<char32_t>(digit1));
      appendUtf8(pair, static_cast<char32_t>(digit2));
      throw ArgumentException("not digits: " + pair);
    }
    return (digit1 - '0') * 10 + (digit2 - '0') + 130;
  }
};

// C40 and Text: three values per two codewords. The whole segment is buffered and written at its
// end, so that the end of data can be fitted to the symbol by backing characters out.
class C40Encoder : public Encoder {
 public:
  int EncodingMode() const override { return HLE::C40_ENCODATION; }

  void encode(EncoderContext& context) override {
    std::string buffer;
    // The number of values each buffered character took, so that backing out removes exactly
    // one character's values.
    std::vector<int> sizes;
    while (context.HasMoreCharacters()) {
      const int c = context.CurrentChar();
      context.pos++;
      int lastCharSize = encodeChar(c, buffer);
      sizes.push_back(lastCharSize);

      const int unwritten = (static_cast<int>(buffer.size()) / 3) * 2;
      const int curCodewordCount = context.CodewordCount() + unwritten;
      context.updateSymbolInfo(curCodewordCount);
      const int available = context.getSymbolInfo()->dataCapacity() - curCodewordCount;

      if (!context.HasMoreCharacters()) {
        // Avoid a partial triplet at the end where the symbol has no room for it.
        if (buffer.size() % 3 == 2 && available != 2)
          lastCharSize = backtrackOneCharacter(context, buffer, sizes);
        while (buffer.size() % 3 == 1 && ((lastCharSize <= 3 && available != 1) || lastCharSize > 3))
          lastCharSize = backtrackOneCharacter(context, buffer, sizes);
        break;
      }
      if (buffer.size() % 3 == 0) {
        const int newMode = HLE::lookAheadTest(context.Message(), context.pos, EncodingMode());
        if (newMode != EncodingMode()) {
          // Leave through ASCII, which writes the latch of the next encodation.
          context.signalEncoderChange(HLE::ASCII_ENCODATION);
          break;
        }
      }
    }
    handleEOD(context, buffer);
  }

  // The basic set, one value each: space 3, the digits 4 to 13 and the 26 letters from
  // `firstLetter` 14 to 39. False, appending nothing, for any other character.
  static bool encodeBasic(int c, char firstLetter, std::string& sb) {
    if (c == ' ') {
      sb += '\x03';
    } else if (c >= '0' && c <= '9') {
      sb += static_cast<char>(c - '0' + 4);
    } else if (c >= firstLetter && c < firstLetter + 26) {
      sb += static_cast<char>(c - firstLetter + 14);
    } else {
      return false;
    }
    return true;
  }

  // Appends the values of c and returns how many.
  virtual int encodeChar(int c, std::string& sb) const {
    if (encodeBasic(c, 'A', sb)) return 1;
    return encodeShifted(c, sb, [](int ch, std::string& s) -> int {
      if (ch >= 96 && ch <= 127) {
        s += '\x02';  // Shift 3
        s += static_cast<char>(ch - 96);
        return 2;
      }
      return 0;
    });
  }

 protected:
  // The shift 1 and shift 2 sets shared by C40 and Text, the upper shift for 128-255, and the
  // caller's shift 3 for the rest.
  template <class Shift3>
  int encodeShifted(int c, std::string& sb, Shift3 shift3) const {
    if (c < ' ') {
      sb += '\0';  // Shift 1
      sb += static_cast<char>(c);
      return 2;
    }
    if (c >= '!' && c <= '/') {
      sb += '\x01';  // Shift 2
      sb += static_cast<char>(c - 33);
      return 2;
    }
    if (c >= ':' && c <= '@') {
      sb += '\x01';
      sb += static_cast<char>(c - 58 + 15);
      return 2;
    }
    if (c >= '[' && c <= '_') {
      sb += '\x01';
      sb += static_cast<char>(c - 91 + 22);
      return 2;
    }
    if (c >= 128) {
      sb += '\x01';
      sb += '\x1E';  // Upper Shift
      return 2 + encodeChar(c - 128, sb);
    }
    const int size = shift3(c, sb);
    if (size == 0) throw ArgumentException("Illegal character: " + std::to_string(c));
    return size;
  }

 private:
  // Removes the last buffered character and steps back to it; returns the size of the character
  // that is now last (0 when the buffer is empty).
  static int backtrackOneCharacter(EncoderContext& context, std::string& buffer, std::vector<int>& sizes) {
    const auto size = static_cast<std::size_t>(sizes.back());
    sizes.pop_back();
    buffer.erase(buffer.size() - size);
    context.pos--;
    context.resetSymbolInfo();
    return sizes.empty() ? 0 : sizes.back();
  }

  static void writeNextTriplet(EncoderContext& context, std::string& buffer) {
    const int c1 = static_cast<unsigned char>(buffer[0]);
    const int c2 = static_cast<unsigned char>(buffer[1]);
    const int c3 = static_cast<unsigned char>(buffer[2]);
    const int v = (1600 * c1) + (40 * c2) + c3 + 1;
    context.writeCodeword(v / 256);
    context.writeCodeword(v % 256);
    buffer.erase(0, 3);
  }

  static void writeTriplets(EncoderContext& context, std::string& buffer) {
    while (buffer.size() >= 3) writeNextTriplet(context, buffer);
  }

  static void handleEOD(EncoderContext& context, std::string& buffer) {
    const int unwritten = (static_cast<int>(buffer.size()) / 3) * 2;
    const int rest = static_cast<int>(buffer.size() % 3);
    const int curCodewordCount = context.CodewordCount() + unwritten;
    context.updateSymbolInfo(curCodewordCount);
    const int available = context.getSymbolInfo()->dataCapacity() - curCodewordCount;

    if (rest == 2) {
      buffer += '\0';  // Shift 1 completes the triplet and means nothing
      writeTriplets(context, buffer);
      if (context.HasMoreCharacters()) context.writeCodeword(HLE::C40_UNLATCH);
    } else if (rest == 1) {
      // The last character goes back to ASCII. Without an unlatch the reader takes a single
      // codeword at the very end of the symbol as ASCII; anything else (more characters, an
      // extended character's two codewords, room left for pads) needs the unlatch first.
      writeTriplets(context, buffer);
      context.pos--;
      const bool oneCodewordFillsSymbol = available == 1 && context.RemainingCharacters() == 1 &&
                                          !HLE::isExtendedASCII(context.CurrentChar());
      if (!oneCodewordFillsSymbol) context.writeCodeword(HLE::C40_UNLATCH);
    } else {
      writeTriplets(context, buffer);
      if (available > 0 || context.HasMoreCharacters()) context.writeCodeword(HLE::C40_UNLATCH);
    }
    context.signalEncoderChange(HLE::ASCII_ENCODATION);
  }
};

class TextEncoder final : public C40Encoder {
 public:
  int EncodingMode() const override { return HLE::TEXT_ENCODATION; }

  int encodeChar(int c, std::string& sb) const override {
    if (encodeBasic(c, 'a', sb)) return 1;
    return encodeShifted(c, sb, [](int ch, std::string& s) -> int {
      s += '\x02';  // Shift 3
      if (ch == '`') {
        s += '\0';
      } else if (ch >= 'A' && ch <= 'Z') {
        s += static_cast<char>(ch - 65 + 1);
      } else if (ch >= '{' && ch <= 127) {
        s += static_cast<char>(ch - 123 + 27);
      } else {
        s.pop_back();
        return 0;
      }
      return 2;
    });
  }
};

class X12Encoder final : public Encoder {
 public:
  int EncodingMode() const override { return HLE::X12_ENCODATION; }

  void encode(EncoderContext& context) override {
    std::string buffer;
    while (context.HasMoreCharacters()) {
      const int c = context.CurrentChar();
      context.pos++;
      encodeChar(c, buffer);
      if (buffer.size() % 3 == 0) {
        writeNextTriplet(context, buffer);
        const int newMode = HLE::lookAheadTest(context.Message(), context.pos, EncodingMode());
        if (newMode != EncodingMode()) {
          context.signalEncoderChange(HLE::ASCII_ENCODATION);
          break;
        }
      }
    }
    handleEOD(context, buffer);
  }

 private:
  static void encodeChar(int c, std::string& sb) {
    if (c == '\r') {
      sb += '\0';
    } else if (c == '*') {
      sb += '\x01';
    } else if (c == '>') {
      sb += '\x02';
    } else if (c == ' ') {
      sb += '\x03';
    } else if (c >= '0' && c <= '9') {
      sb += static_cast<char>(c - 48 + 4);
    } else if (c >= 'A' && c <= 'Z') {
      sb += static_cast<char>(c - 65 + 14);
    } else {
      HLE::illegalCharacter(c);
    }
  }

  static void writeNextTriplet(EncoderContext& context, std::string& buffer) {
    const int v = 1600 * static_cast<unsigned char>(buffer[0]) + 40 * static_cast<unsigned char>(buffer[1]) +
                  static_cast<unsigned char>(buffer[2]) + 1;
    context.writeCodeword(v / 256);
    context.writeCodeword(v % 256);
    buffer.erase(0, 3);
  }

  // The one or two characters of an unfinished triplet go back to ASCII. The unlatch is left out
  // only where a single ASCII codeword exactly fills the symbol (the reader takes one last
  // codeword as ASCII); in every other case the reader must be told that X12 has ended.
  static void handleEOD(EncoderContext& context, const std::string& buffer) {
    context.updateSymbolInfo();
    const int available = context.getSymbolInfo()->dataCapacity() - context.CodewordCount();
    const int count = static_cast<int>(buffer.size());
    context.pos -= count;
    if (count == 2) {
      context.writeCodeword(HLE::X12_UNLATCH);
    } else if (count == 1) {
      if (available != 1) context.writeCodeword(HLE::X12_UNLATCH);
    } else if (context.HasMoreCharacters() || available > 0) {
      context.writeCodeword(HLE::X12_UNLATCH);
    }
    context.signalEncoderChange(HLE::ASCII_ENCODATION);
  }
};

class EdifactEncoder final : public Encoder {
 public:
  int EncodingMode() const override { return HLE::EDIFACT_ENCODATION; }

  void encode(EncoderContext& context) override {
    std::string buffer;
    while (context.HasMoreCharacters()) {
      encodeChar(context.CurrentChar(), buffer);
      context.pos++;
      if (buffer.size() >= 4) {
        context.writeCodewords(encodeToCodewords(buffer));
        buffer.erase(0, 4);
        const int newMode = HLE::lookAheadTest(context.Message(), context.pos, EncodingMode());
        if (newMode != EncodingMode()) {
          context.signalEncoderChange(HLE::ASCII_ENCODATION);
          break;
        }
      }
    }
    buffer += '\x1F';  // Unlatch
    handleEOD(context, buffer);
  }

 private:
  // Handles the "end of data" situations of ISO/IEC 16022, 5.2.8.2; always leaves through ASCII.
  static void handleEOD(EncoderContext& context, const std::string& buffer) {
    context.signalEncoderChange(HLE::ASCII_ENCODATION);
    const int count = static_cast<int>(buffer.size());
    if (count == 0) return;
    if (count == 1) {
      // Only the unlatch: at the end of data with two codewords or fewer left it is not needed.
      context.updateSymbolInfo();
      const int available = context.getSymbolInfo()->dataCapacity() - context.CodewordCount();
      if (context.RemainingCharacters() == 0 && available <= 2) return;
      // Readers end EDIFACT by themselves where two codewords or fewer are left, and take those as
      // ASCII: an unlatch there would be read as a character. When what is left of the text is
      // one ASCII codeword and the symbol that holds it ends that close, it goes without one.
      if (restIsOneAsciiCodeword(context)) {
        context.updateSymbolInfo(context.CodewordCount() + 1);
        if (context.getSymbolInfo()->dataCapacity() - context.CodewordCount() <= 2) return;
      }
    }
    if (count > 4) throw InvalidOperationException("Count must not exceed 4");
    const int restChars = count - 1;
    const std::string encoded = encodeToCodewords(buffer);
    const bool endOfSymbolReached = !context.HasMoreCharacters();
    bool restInAscii = endOfSymbolReached && restChars <= 2;
    if (restChars <= 2) {
      context.updateSymbolInfo(context.CodewordCount() + restChars);
      const int available = context.getSymbolInfo()->dataCapacity() - context.CodewordCount();
      if (available >= 3) {
        restInAscii = false;
        context.updateSymbolInfo(context.CodewordCount() + static_cast<int>(encoded.size()));
      }
    }
    if (restInAscii) {
      context.resetSymbolInfo();
      context.pos -= restChars;
    } else {
      context.writeCodewords(encoded);
    }
  }

  // One character below 128, or two digits (a digit pair): one ASCII codeword.
  static bool restIsOneAsciiCodeword(const EncoderContext& context) {
    const std::string& msg = context.Message();
    const int rest = context.RemainingCharacters();
    auto at = [&](int i) {
      return static_cast<unsigned char>(msg[static_cast<std::size_t>(context.pos + i)]);
    };
    if (rest == 1) return at(0) < 128;
    auto digit = [](unsigned char c) { return c >= '0' && c <= '9'; };
    return rest == 2 && digit(at(0)) && digit(at(1));
  }

  static void encodeChar(int c, std::string& sb) {
    if (c >= ' ' && c <= '?') {
      sb += static_cast<char>(c);
    } else if (c >= '@' && c <= '^') {
      sb += static_cast<char>(c - 64);
    } else {
      HLE::illegalCharacter(c);
    }
  }

  static std::string encodeToCodewords(const std::string& sb) {
    const std::size_t len = sb.size();
    if (len == 0) throw InvalidOperationException("StringBuilder must not be empty");
    auto at = [&](std::size_t i) -> int { return i < len ? static_cast<unsigned char>(sb[i]) : 0; };
    const int v = (at(0) << 18) + (at(1) << 12) + (at(2) << 6) + at(3);
    std::string res;
    res += static_cast<char>((v >> 16) & 255);
    if (len >= 2) res += static_cast<char>((v >> 8) & 255);
    if (len >= 3) res += static_cast<char>(v & 255);
    return res;
  }
};

class Base256Encoder final : public Encoder {
 public:
  int EncodingMode() const override { return HLE::BASE256_ENCODATION; }

  void encode(EncoderContext& context) override {
    std::string buffer;
    buffer += '\0';  // the length field, filled in below
    while (context.HasMoreCharacters()) {
      buffer += static_cast<char>(context.CurrentChar());
      context.pos++;
      const int newMode = HLE::lookAheadTest(context.Message(), context.pos, EncodingMode());
      if (newMode != EncodingMode()) {
        // Base 256 ends by its length; ASCII then latches to what comes next.
        context.signalEncoderChange(HLE::ASCII_ENCODATION);
        break;
      }
    }
    const int dataCount = static_cast<int>(buffer.size()) - 1;
    const int lengthFieldSize = 1;
    const int currentSize = context.CodewordCount() + dataCount + lengthFieldSize;
    context.updateSymbolInfo(currentSize);
    const bool mustPad = (context.getSymbolInfo()->dataCapacity() - currentSize) > 0;
    if (context.HasMoreCharacters() || mustPad) {
      if (dataCount <= 249) {
        buffer[0] = static_cast<char>(dataCount);
      } else if (dataCount <= 1555) {
        buffer[0] = static_cast<char>((dataCount / 250) + 249);
        buffer.insert(1, 1, static_cast<char>(dataCount % 250));
      } else {
        throw InvalidOperationException("Message length not in valid ranges: " + std::to_string(dataCount));
      }
    }
    for (char ch : buffer)
      context.writeCodeword(randomize255State(static_cast<unsigned char>(ch), context.CodewordCount() + 1));
  }
};

}  // namespace

void HighLevelEncoder::illegalCharacter(int c) {
  std::string ch;
  appendUtf8(ch, static_cast<char32_t>(c));
  char hex[16];
  std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(c));
  throw ArgumentException("Illegal character: " + ch + " (0x" + hex + ")");
}

int HighLevelEncoder::determineConsecutiveDigitCount(const std::string& msg, int startpos) {
  const int len = static_cast<int>(msg.size());
  int idx = startpos;
  while (idx < len && isDigit(static_cast<unsigned char>(msg[static_cast<std::size_t>(idx)]))) idx++;
  return idx - startpos;
}

namespace {

// Integer costs, the modes sharing the smallest, and how many there are.
int findMinimums(const std::array<float, 6>& charCounts, std::array<int, 6>& intCharCounts,
                 std::array<bool, 6>& mins) {
  int min = std::numeric_limits<int>::max();
  mins.fill(false);
  for (std::size_t i = 0; i < 6; i++) {
    const int current = static_cast<int>(std::ceil(charCounts[i]));
    intCharCounts[i] = current;
    if (min > current) {
      min = current;
      mins.fill(false);
    }
    if (min == current) mins[i] = true;
  }
  return min;
}

// What one character adds to the running count of C40, Text, X12 or EDIFACT: its cost as a native
// character, else as a shifted basic one, else as an upper-shifted extended one.
float lookAheadCost(bool native, bool extended, float nativeCost, float shiftedCost, float upperShiftedCost) {
  return native ? nativeCost : extended ? upperShiftedCost : shiftedCost;
}

int getMinimumCount(const std::array<bool, 6>& mins) {
  int count = 0;
  for (bool b : mins) count += b ? 1 : 0;
  return count;
}

}  // namespace

int HighLevelEncoder::lookAheadTest(const std::string& msg, int startpos, int currentMode) {
  const int len = static_cast<int>(msg.size());
  if (startpos >= len) return currentMode;
  std::array<float, 6> charCounts{};
  if (currentMode == ASCII_ENCODATION) {
    charCounts = {0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.25f};
  } else {
    charCounts = {1.0f, 2.0f, 2.0f, 2.0f, 2.0f, 2.25f};
    charCounts[static_cast<std::size_t>(currentMode)] = 0.0f;
  }
  std::array<int, 6> intCharCounts{};
  std::array<bool, 6> mins{};
  constexpr std::size_t A = ASCII_ENCODATION, C = C40_ENCODATION, T = TEXT_ENCODATION, X = X12_ENCODATION,
                        E = EDIFACT_ENCODATION, B = BASE256_ENCODATION;

  int charsProcessed = 0;
  while (true) {
    if (startpos + charsProcessed == len) {
      const int min = findMinimums(charCounts, intCharCounts, mins);
      const int minCount = getMinimumCount(mins);
      if (intCharCounts[A] == min) return ASCII_ENCODATION;
      if (minCount == 1 && mins[B]) return BASE256_ENCODATION;
      if (minCount == 1 && mins[E]) return EDIFACT_ENCODATION;
      if (minCount == 1 && mins[T]) return TEXT_ENCODATION;
      if (minCount == 1 && mins[X]) return X12_ENCODATION;
      return C40_ENCODATION;
    }

    const int c = static_cast<unsigned char>(msg[static_cast<std::size_t>(startpos + charsProcessed)]);
    charsProcessed++;

    // Step (l) of the standard's look-ahead: the cost of c in each encodation.
    if (isDigit(c)) {
      charCounts[A] += 0.5f;
    } else if (isExtendedASCII(c)) {
      charCounts[A] = std::ceil(charCounts[A]) + 2.0f;
    } else {
      charCounts[A] = std::ceil(charCounts[A]) + 1.0f;
    }
    const bool extended = isExtendedASCII(c);
    charCounts[C] += lookAheadCost(isNativeC40(c), extended, 2.0f / 3.0f, 4.0f / 3.0f, 8.0f / 3.0f);
    charCounts[T] += lookAheadCost(isNativeText(c), extended, 2.0f / 3.0f, 4.0f / 3.0f, 8.0f / 3.0f);
    charCounts[X] += lookAheadCost(isNativeX12(c), extended, 2.0f / 3.0f, 10.0f / 3.0f, 13.0f / 3.0f);
    charCounts[E] += lookAheadCost(isNativeEDIFACT(c), extended, 3.0f / 4.0f, 13.0f / 4.0f, 17.0f / 4.0f);
    charCounts[B] += 1.0f;

    if (charsProcessed >= 4) {
      findMinimums(charCounts, intCharCounts, mins);
      const int minCount = getMinimumCount(mins);
      if (intCharCounts[A] < intCharCounts[B] && intCharCounts[A] < intCharCounts[C] &&
          intCharCounts[A] < intCharCounts[T] && intCharCounts[A] < intCharCounts[X] &&
          intCharCounts[A] < intCharCounts[E])
        return ASCII_ENCODATION;
      if (intCharCounts[B] < intCharCounts[A] || !(mins[C] || mins[T] || mins[X] || mins[E]))
        return BASE256_ENCODATION;
      if (minCount == 1 && mins[E]) return EDIFACT_ENCODATION;
      if (minCount == 1 && mins[T]) return TEXT_ENCODATION;
      if (minCount == 1 && mins[X]) return X12_ENCODATION;
      if (intCharCounts[C] + 1 < intCharCounts[A] && intCharCounts[C] + 1 < intCharCounts[B] &&
          intCharCounts[C] + 1 < intCharCounts[E] && intCharCounts[C] + 1 < intCharCounts[T]) {
        if (intCharCounts[C] < intCharCounts[X]) return C40_ENCODATION;
        if (intCharCounts[C] == intCharCounts[X]) {
          int p = startpos + charsProcessed + 1;
          while (p < len) {
            const int tc = static_cast<unsigned char>(msg[static_cast<std::size_t>(p)]);
            if (isX12TermSep(tc)) return X12_ENCODATION;
            if (!isNativeX12(tc)) break;
            p++;
          }
          return C40_ENCODATION;
        }
      }
    }
  }
}

namespace {

// The ECI designator: 241 and the value in one to three codewords (ISO/IEC 16022, 5.4.1), the
// inverse of what the reader takes.
void writeEci(EncoderContext& context, int value) {
  constexpr int ECI_CODEWORD = 241;
  if (value < 0 || value > 999999)
    throw ArgumentException("ECI value out of range: " + std::to_string(value));
  context.writeCodeword(ECI_CODEWORD);
  if (value <= 126) {
    context.writeCodeword(value + 1);
  } else if (value <= 16382) {
    context.writeCodeword((value - 127) / 254 + 128);
    context.writeCodeword((value - 127) % 254 + 1);
  } else {
    const int rest = value - 16383;
    context.writeCodeword(rest / 64516 + 192);
    context.writeCodeword(rest / 254 % 254 + 1);
    context.writeCodeword(rest % 254 + 1);
  }
}

}  // namespace

std::string HighLevelEncoder::encodeHighLevel(const std::string& msg, SymbolShapeHint shape,
                                              std::optional<Dimension> minSize,
                                              std::optional<Dimension> maxSize, int defaultEncodation,
                                              int eci) {
  ASCIIEncoder ascii;
  C40Encoder c40;
  TextEncoder text;
  X12Encoder x12;
  EdifactEncoder edifact;
  Base256Encoder base256;
  const std::array<Encoder*, 6> encoders = {&ascii, &c40, &text, &x12, &edifact, &base256};

  EncoderContext context(msg);
  context.setSymbolShape(shape);
  context.setSizeConstraints(minSize, maxSize);

  auto startsWith = [&](const std::string& prefix) { return msg.compare(0, prefix.size(), prefix) == 0; };
  auto endsWith = [&](const std::string& suffix) {
    return msg.size() >= suffix.size() && msg.compare(msg.size() - suffix.size(), suffix.size(), suffix) == 0;
  };
  const std::string header05 = MACRO_05_HEADER;
  const std::string header06 = MACRO_06_HEADER;
  const std::string trailer = MACRO_TRAILER;
  if (msg.size() >= header05.size() + trailer.size() && startsWith(header05) && endsWith(trailer)) {
    context.writeCodeword(MACRO_05);
    context.setSkipAtEnd(2);
    context.pos += static_cast<int>(header05.size());
  } else if (msg.size() >= header06.size() + trailer.size() && startsWith(header06) && endsWith(trailer)) {
    context.writeCodeword(MACRO_06);
    context.setSkipAtEnd(2);
    context.pos += static_cast<int>(header06.size());
  }

  if (eci >= 0) writeEci(context, eci);

  int encodingMode = defaultEncodation;
  if (encodingMode < ASCII_ENCODATION || encodingMode > BASE256_ENCODATION)
    throw InvalidOperationException(illegalModeMessage(encodingMode));
  if (encodingMode != ASCII_ENCODATION) {
    // A macro with nothing between its header and trailer leaves nothing to latch for; a latch
    // with no data after it would have the reader take the padding as EDIFACT or Base 256 data.
    if (context.HasMoreCharacters())
      context.writeCodeword(latchFor(encodingMode));
    else
      encodingMode = ASCII_ENCODATION;
  }

  while (context.HasMoreCharacters()) {
    encoders[static_cast<std::size_t>(encodingMode)]->encode(context);
    if (context.NewEncoding() >= 0) {
      encodingMode = context.NewEncoding();
      context.resetEncoderSignal();
    }
  }
  const int len = context.CodewordCount();
  context.updateSymbolInfo();
  const int capacity = context.getSymbolInfo()->dataCapacity();
  if (len < capacity && encodingMode != ASCII_ENCODATION && encodingMode != BASE256_ENCODATION &&
      encodingMode != EDIFACT_ENCODATION)
    context.writeCodeword(C40_UNLATCH);

  std::string codewords = context.Codewords();
  if (static_cast<int>(codewords.size()) < capacity) codewords += static_cast<char>(PAD);
  while (static_cast<int>(codewords.size()) < capacity)
    codewords += static_cast<char>(randomize253State(PAD, static_cast<int>(codewords.size()) + 1));
  return codewords;
}

}  // namespace Kodrin::DataMatrix::Internal
