// The cancellation deadline in the decoding options: a passed deadline stops a decode before it
// finds anything, a future one changes nothing, and clearing it restores reading.
#include <gtest/gtest.h>

#include <chrono>

#include "kodrin/core/EncodingOptions.h"
#include "kodrin/reader/BarcodeReader.h"
#include "kodrin/writer/BarcodeWriter.h"

using namespace Kodrin;
using Clock = std::chrono::steady_clock;

// The same reader is reused for both images and for each deadline setting in turn. So every step
// also checks that a passed deadline leaves nothing behind that stops the next read.
TEST(Deadline, APassedDeadlineStopsTheReadAndAFutureOneChangesNothing) {
  BarcodeWriter writer;
  writer.setFormat(BarcodeFormat::QR_CODE);
  const auto qr = writer.Write("Deadline");
  writer.setFormat(BarcodeFormat::CODE_128);
  const auto code128 = writer.Write("Deadline");

  for (bool tryHarder : {false, true}) {
    BarcodeReader reader;
    reader.setTryHarder(tryHarder);
    reader.setAutoRotate(true);
    reader.setTryInverted(true);
    EXPECT_FALSE(reader.Options()->deadlineReached());
    for (const auto* image : {&qr, &code128}) {
      // A deadline one second in the past makes deadlineReached true at once. Both Decode and
      // DecodeMultiple then come back empty, although each image holds a readable symbol.
      reader.Options()->setDeadline(Clock::now() - std::chrono::seconds(1));
      EXPECT_TRUE(reader.Options()->deadlineReached());
      EXPECT_EQ(reader.Decode(image->Pixel(), image->Width(), image->Height(), BitmapFormat::BGRA32),
                nullptr);
      EXPECT_FALSE(
          reader.DecodeMultiple(image->Pixel(), image->Width(), image->Height(), BitmapFormat::BGRA32));

      reader.Options()->setDeadline(Clock::now() + std::chrono::hours(1));
      auto found = reader.Decode(image->Pixel(), image->Width(), image->Height(), BitmapFormat::BGRA32);
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(found->Text(), "Deadline");

      // Setting nullopt removes the DEADLINE key from the hint map rather than storing an empty
      // value. Reading then behaves as if no deadline had been set.
      reader.Options()->setDeadline(std::nullopt);
      EXPECT_FALSE(reader.Options()->Deadline().has_value());
      EXPECT_FALSE(reader.Options()->Hints().has(DecodeHintType::DEADLINE));
      EXPECT_NE(reader.Decode(image->Pixel(), image->Width(), image->Height(), BitmapFormat::BGRA32),
                nullptr);
    }
  }
}
