// ITF writer: interleaving, the limits, and zbar reading it back.
#include <gtest/gtest.h>

#include "kodrin/core/Errors.h"
#include "kodrin/oned/ITFWriter.h"
#include "support/PeerTools.h"
#include "support/ZbarRoundTrip.h"

using namespace Kodrin;
using namespace Kodrin::OneD;
using namespace Kodrin::Testing;

TEST(ITFWriter, InterleavesBarsOfTheFirstDigitWithSpacesOfTheSecond) {
  // "38": 3 = W W N N N as bars, 8 = W N N W N as spaces; start 1111, end 311.
  const std::string bits = bitString(ITFWriter().encode("38"));
  const std::string start = "1010";
  const std::string pair =
      "111"
      "000"
      "111"
      "0"
      "1"
      "0"
      "1"
      "000"
      "1"
      "0";
  const std::string end = "11101";
  EXPECT_EQ(bits, start + pair + end);
  EXPECT_EQ(ITFWriter().encode(std::string(80, '5')).size(), 9u + 9u * 80u);
}

TEST(ITFWriter, ZbarReadsItBack) {
  ASSERT_TRUE(haveProgram("zbarimg")) << "zbarimg is missing: run scripts/install-deps.sh";
  const std::vector<std::string> cases = {
      "00",                  // shortest
      "0123456789",          // every digit as bars
      "1032547698",          // every digit as spaces
      std::string(80, '9'),  // longest
      "12345678901234567890",
      "3806",
  };
  ITFWriter writer;
  expectReadBack("ITF", cases, cases, zbarReadBack(writer, BarcodeFormat::ITF, cases, zbarOnly("i25")));
}
