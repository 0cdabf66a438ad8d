// The writer facade: default options, what reaches the encoder and the renderer, misuse messages.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kodrin/rendering/PixelDataRenderer.h"
#include "kodrin/writer/BarcodeWriter.h"
#include "kodrin/writer/MultiFormatWriter.h"
#include "support/ExpectError.h"

using namespace Kodrin;

namespace {

// Records its arguments and answers with a small matrix whose set bits spell out the call.
class FakeWriter : public Writer {
 public:
  using Writer::encode;
  // Every argument is recorded before contents is checked, so a test sees the call even when it
  // throws; "fail" raises the ArgumentException whose message the facade must pass on unchanged.
  BitMatrix encode(const std::string& contents, BarcodeFormat format, int width, int height,
                   const EncodeHints* hints) override {
    ++calls;
    lastContents = contents;
    lastFormat = format;
    lastWidth = width;
    lastHeight = height;
    lastHints = hints;
    if (contents == "fail") throw ArgumentException("Found empty contents");
    // A 4 x 20 matrix: the render tests check that a Width() of 4 reached the renderer.
    BitMatrix m(4, 20);
    m.set(0, 0);
    return m;
  }
  // Counts encode calls, so a test can prove the facade failed before encoding.
  int calls = 0;
  std::string lastContents;
  BarcodeFormat lastFormat{};
  int lastWidth = -1, lastHeight = -1;
  // Kept as a pointer so a test can check identity with the options' own map.
  const EncodeHints* lastHints = nullptr;
};

// Records what it was asked to render.
class FakeRenderer : public Rendering::IBarcodeRenderer {
 public:
  using IBarcodeRenderer::Render;
  // Copies the matrix into a shared_ptr so it outlives the call, and answers with one pixel of
  // four bytes so a test can tell the result came from here.
  Rendering::PixelData Render(const BitMatrix& matrix, BarcodeFormat format,
                              const std::optional<std::string>& content,
                              const EncodingOptions* options) override {
    lastMatrix = std::make_shared<BitMatrix>(matrix);
    lastFormat = format;
    lastContent = content;
    lastOptions = options;
    return Rendering::PixelData(1, 1, {1, 2, 3, 4});
  }
  // Stays null until Render runs, which tests use as proof that rendering was never reached.
  std::shared_ptr<BitMatrix> lastMatrix;
  BarcodeFormat lastFormat{};
  std::optional<std::string> lastContent;
  const EncodingOptions* lastOptions = nullptr;
};

struct BarcodeWriterTest : ::testing::Test {
  // The constructor body runs after every member is initialised, so the encoder and renderer
  // passed here are already made even though writer is declared first.
  BarcodeWriterTest() {
    writer.setEncoder(encoder);
    writer.setRenderer(renderer);
    writer.setFormat(BarcodeFormat::CODE_128);
  }
  BarcodeWriter writer;
  std::shared_ptr<FakeWriter> encoder = std::make_shared<FakeWriter>();
  std::shared_ptr<FakeRenderer> renderer = std::make_shared<FakeRenderer>();
};

}  // namespace

TEST(BarcodeWriter, FreshWriterDefaults) {
  BarcodeWriter writer;
  // BarcodeFormat(0) is the value of a writer whose format was never set.
  EXPECT_EQ(writer.Format(), BarcodeFormat(0));
  EXPECT_EQ(writer.Encoder(), nullptr);
  ASSERT_NE(writer.Renderer(), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<Rendering::PixelDataRenderer>(writer.Renderer()), nullptr);
  // The first read creates 100 x 100 options and keeps them.
  auto options = writer.Options();
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(options->Width(), 100);
  EXPECT_EQ(options->Height(), 100);
  EXPECT_EQ(options->Hints().size(), 2u);
  EXPECT_EQ(writer.Options(), options);
  // Setting null lets the next read create fresh defaults.
  writer.setOptions(nullptr);
  // After setOptions(nullptr) the next read builds a new object, so the pointers differ while the
  // defaults come back.
  EXPECT_NE(writer.Options(), options);
  EXPECT_EQ(writer.Options()->Width(), 100);
}

TEST_F(BarcodeWriterTest, EncodePassesDefaultSizeAndTheOptionsHints) {
  writer.Encode("abc");
  EXPECT_EQ(encoder->lastContents, "abc");
  EXPECT_EQ(encoder->lastFormat, BarcodeFormat::CODE_128);
  EXPECT_EQ(encoder->lastWidth, 100);
  EXPECT_EQ(encoder->lastHeight, 100);
  // Compares addresses: the encoder gets a pointer into the writer's options, not a copy of the
  // map.
  EXPECT_EQ(encoder->lastHints, &writer.Options()->Hints());  // the very map, not a copy
}

TEST_F(BarcodeWriterTest, OptionsWithoutSizeAskForTheSmallestOutput) {
  auto options = std::make_shared<EncodingOptions>();
  options->setMargin(2);
  writer.setOptions(options);
  writer.Encode("abc");
  // Options holding only a margin have no width or height hints, so the encoder is asked for 0 x
  // 0.
  EXPECT_EQ(encoder->lastWidth, 0);
  EXPECT_EQ(encoder->lastHeight, 0);
  EXPECT_EQ(encoder->lastHints->getOr<int>(EncodeHintType::MARGIN, -1), 2);
}

TEST_F(BarcodeWriterTest, WronglyTypedSizeIsInvalidCast) {
  writer.Options()->Hints().set(EncodeHintType::HEIGHT, std::string("100"));
  // A string stored under HEIGHT fails when the size is read, before the encoder is called, so
  // calls stays 0.
  EXPECT_THROW(writer.Encode("abc"), InvalidCastException);
  EXPECT_EQ(encoder->calls, 0);
}

TEST_F(BarcodeWriterTest, WriterErrorsPassThroughAndOptionsStayCreated) {
  try {
    writer.Write("fail");
    FAIL() << "expected the writer's error";
  } catch (const ArgumentException& e) {
    EXPECT_STREQ(e.what(), "Found empty contents");
  }
  // The encoder's exception stops Write before the renderer is reached.
  EXPECT_EQ(renderer->lastMatrix, nullptr);
  // The options created during the failed call remain, with the default width of 100.
  EXPECT_EQ(writer.Options()->Width(), 100);
}

TEST_F(BarcodeWriterTest, WriteRendersTheEncodedMatrixWithItsText) {
  auto pixels = writer.Write("hello");
  EXPECT_EQ(pixels.Pixel().size(), 4u);
  ASSERT_NE(renderer->lastMatrix, nullptr);
  EXPECT_EQ(renderer->lastMatrix->Width(), 4);
  EXPECT_EQ(renderer->lastFormat, BarcodeFormat::CODE_128);
  EXPECT_EQ(renderer->lastContent, "hello");
  // The renderer gets the raw pointer of the writer's own options.
  EXPECT_EQ(renderer->lastOptions, writer.Options().get());
}

TEST_F(BarcodeWriterTest, WriteMatrixRendersWithoutTextOrEncoding) {
  BitMatrix given(7, 3);
  // The BitMatrix overload skips the encoder, so the renderer gets no content and the writer's
  // format.
  writer.Write(given);
  EXPECT_EQ(encoder->calls, 0);
  ASSERT_NE(renderer->lastMatrix, nullptr);
  EXPECT_EQ(*renderer->lastMatrix, given);
  EXPECT_EQ(renderer->lastContent, std::nullopt);
  EXPECT_EQ(renderer->lastFormat, BarcodeFormat::CODE_128);
}

TEST_F(BarcodeWriterTest, WriteWithoutRendererFailsBeforeEncoding) {
  writer.setRenderer(nullptr);
  // Both Write overloads are checked: form 0 with text, form 1 with a ready matrix.
  for (int form = 0; form < 2; ++form) {
    try {
      if (form == 0)
        writer.Write("hello");
      else
        writer.Write(BitMatrix(2, 2));
      FAIL() << "expected InvalidOperationException";
    } catch (const InvalidOperationException& e) {
      EXPECT_STREQ(e.what(), "You have to set a renderer instance.");
    }
  }
  // Neither overload got as far as the encoder: the renderer check comes first.
  EXPECT_EQ(encoder->calls, 0);
}

TEST(BarcodeWriter, UnsetFormatHasNoEncoder) {
  BarcodeWriter writer;  // no encoder: a multi-format writer per call
  try {
    writer.Encode("abc");
    FAIL() << "expected ArgumentException";
  } catch (const ArgumentException& e) {
    EXPECT_STREQ(e.what(), "No encoder available for format 0");
  }
  // Write with text takes the same encoder lookup and fails with the same message.
  EXPECT_THROW_MSG(writer.Write("abc"), ArgumentException, "No encoder available for format 0");
}

TEST(BarcodeWriter, WriteMatrixWithRealRendererHasNoTextBand) {
  BarcodeWriter writer;
  writer.setFormat(BarcodeFormat::CODE_128);
  BitMatrix bars(50, 20);
  // A 50 x 20 matrix with a bar in column 0 on every row, so the bottom of the bar marks where
  // drawing stops.
  for (int y = 0; y < 20; ++y) bars.set(0, y);
  auto pixels = writer.Write(bars);
  ASSERT_EQ(pixels.Width(), 100);
  ASSERT_EQ(pixels.Heigth(), 100);
  // Scale 2, 40 drawn rows: the last drawn row still has the bar, whatever the format.
  const std::size_t lastBarRow = static_cast<std::size_t>(39) * 100 * 4;
  EXPECT_EQ(pixels.Pixel()[lastBarRow], 0);
  EXPECT_EQ(pixels.Pixel()[lastBarRow + static_cast<std::size_t>(100) * 4], 255);
}

TEST(BarcodeWriter, EndToEndThroughTheFormatTable) {
  // Whatever linear writer is registered, the default flow gives a 100 x 100 image with its
  // bottom rows kept free for the text.
  for (BarcodeFormat f : {BarcodeFormat::CODE_128, BarcodeFormat::CODE_39}) {
    // Formats with no registered writer are skipped, so the test passes with either one.
    if (MultiFormatWriter::createWriter(f) == nullptr) continue;
    SCOPED_TRACE(toString(f));
    BarcodeWriter writer;
    writer.setFormat(f);
    const auto pixels = writer.Write("HELLO");
    ASSERT_EQ(pixels.Width(), 100);
    ASSERT_EQ(pixels.Heigth(), 100);
    int darkInBand = 0, darkAbove = 0;
    // A pixel counts as dark when its first channel byte is 0; rows 84 to 99, the bottom 16, are
    // the text band.
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x)
        (y >= 84 ? darkInBand : darkAbove) +=
            pixels.Pixel()[(static_cast<std::size_t>(y) * 100 + x) * 4] == 0;
    EXPECT_EQ(darkInBand, 0);
    EXPECT_GT(darkAbove, 0);
  }
}
