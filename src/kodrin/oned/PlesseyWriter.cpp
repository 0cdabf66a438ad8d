// Plessey encoding on a 25-unit grid per bit: a 0 bit is a thin bar (5) and a wide space (20), a 1
// bit a thick bar (14) and a space of 11. Hexadecimal digits go least significant bit first and
// are followed by eight CRC bits over the generator x^8 + x^7 + x^6 + x^5 + x^3 + 1.
#include "kodrin/oned/PlesseyWriter.h"

#include <string_view>

#include "kodrin/core/Utf8.h"

namespace Kodrin::OneD {

namespace {

constexpr std::string_view ALPHABET_STRING = "0123456789ABCDEF";
constexpr int startWidths[] = {14, 11, 14, 11, 5, 20, 14, 11};
constexpr int terminationWidths[] = {25};
constexpr int endWidths[] = {20, 5, 20, 5, 14, 11, 14, 11};
// Bar and space of a 0 bit and of a 1 bit.
constexpr int numberWidths[2][2] = {{5, 20}, {14, 11}};
constexpr int crcGrid[] = {1, 1, 1, 1, 0, 1, 0, 0, 1};
constexpr int QUIET = 100;  // white modules on each side, part of the sequence

}  // namespace

std::vector<bool> PlesseyWriter::encode(const std::string& contents) {
  const std::vector<int> digits = alphabetIndices(toCodePoints(contents), ALPHABET_STRING);
  const std::int64_t length = static_cast<std::int64_t>(digits.size());
  std::vector<bool> result = makeModules(100 * length + 425 + 2 * QUIET);
  std::vector<std::uint8_t> crcBuffer(static_cast<std::size_t>(4 * length + 8), 0);
  std::size_t crcBufferPos = 0;
  int pos = QUIET;
  pos += appendPattern(result, pos, startWidths, true);
  for (int digit : digits) {
    for (int bit = 0; bit < 4; bit++) {
      const int value = (digit >> bit) & 1;
      pos += appendPattern(result, pos, numberWidths[value], true);
      crcBuffer[crcBufferPos++] = static_cast<std::uint8_t>(value);
    }
  }
  // Polynomial division over the data bits leaves the eight CRC bits behind them.
  for (std::size_t i = 0; i < 4 * static_cast<std::size_t>(length); i++) {
    if (crcBuffer[i] != 0)
      for (std::size_t j = 0; j < 9; j++) crcBuffer[i + j] ^= static_cast<std::uint8_t>(crcGrid[j]);
  }
  for (std::size_t i = 0; i < 8; i++)
    pos +=
        appendPattern(result, pos, numberWidths[crcBuffer[4 * static_cast<std::size_t>(length) + i]], true);
  pos += appendPattern(result, pos, terminationWidths, true);
  appendPattern(result, pos, endWidths, false);
  return result;
}

}  // namespace Kodrin::OneD
