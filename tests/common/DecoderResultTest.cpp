// The records detectors and decoders hand on.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kodrin/common/DecoderResult.h"
#include "kodrin/common/DetectorResult.h"
#include "kodrin/core/Errors.h"
#include "support/ExpectError.h"

namespace Kodrin::Common {
namespace {

TEST(DecoderResultTest, NeedsBytesOrText) {
  // Construction is refused when both the byte array and the text are absent; the error message
  // expected here is empty.
  Testing::expectArgumentError([] { DecoderResult(std::nullopt, std::nullopt, std::nullopt, std::nullopt); },
                               "");
  // An EC level and structured-append values do not stand in for content; the result is still
  // refused.
  Testing::expectArgumentError([] { DecoderResult(std::nullopt, std::nullopt, std::nullopt, "L", 1, 2); },
                               "");
  // Presence is what counts, not content: an empty byte array or an empty string is enough on its
  // own.
  EXPECT_NO_THROW(DecoderResult(DecoderResult::Bytes{}, std::nullopt, std::nullopt, std::nullopt));
  EXPECT_NO_THROW(DecoderResult(std::nullopt, std::string(), std::nullopt, std::nullopt));
}

TEST(DecoderResultTest, StructuredAppendNeedsBothValues) {
  DecoderResult plain(DecoderResult::Bytes{1, 2}, "ab", DecoderResult::Segments{{1, 2}}, "M");
  // Without the two trailing constructor arguments, both structured-append fields read -1.
  EXPECT_EQ(plain.StructuredAppendSequenceNumber(), -1);
  EXPECT_EQ(plain.StructuredAppendParity(), -1);
  EXPECT_FALSE(plain.StructuredAppend());
  EXPECT_EQ(plain.ECLevel(), "M");
  EXPECT_EQ(plain.ByteSegments()->size(), 1u);
  // StructuredAppend is true only when both values are non-negative: (0, 0) qualifies, while (3,
  // -1) and (-1, 0x5A) do not.
  EXPECT_TRUE(DecoderResult(std::nullopt, "x", std::nullopt, std::nullopt, 0, 0).StructuredAppend());
  EXPECT_FALSE(DecoderResult(std::nullopt, "x", std::nullopt, std::nullopt, 3, -1).StructuredAppend());
  EXPECT_FALSE(DecoderResult(std::nullopt, "x", std::nullopt, std::nullopt, -1, 0x5A).StructuredAppend());

  plain.setErrorsCorrected(4);
  plain.setErasures(2);
  // Other is read back as a std::any, so the test must any_cast to the exact stored type,
  // std::shared_ptr<int>.
  plain.setOther(std::make_shared<int>(7));
  EXPECT_EQ(plain.ErrorsCorrected(), 4);
  EXPECT_EQ(plain.Erasures(), 2);
  EXPECT_EQ(*std::any_cast<std::shared_ptr<int>>(plain.Other()), 7);
}

TEST(DetectorResultTest, HoldsGridAndPoints) {
  auto bits = std::make_shared<BitMatrix>(21);
  DetectorResult result(bits, {ResultPoint(1, 2), ResultPoint(3, 4)});
  // Bits returns the very shared pointer that was passed in, compared by address, and the points
  // keep their order.
  EXPECT_EQ(result.Bits(), bits);
  ASSERT_EQ(result.Points().size(), 2u);
  EXPECT_EQ(result.Points()[1], ResultPoint(3, 4));
}

}  // namespace
}  // namespace Kodrin::Common
