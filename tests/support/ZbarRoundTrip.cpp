// zbar round trips of the linear writers.
#include "support/ZbarRoundTrip.h"

#include <gtest/gtest.h>

#include <iostream>

#include "support/PeerTools.h"

namespace Kodrin::Testing {

namespace {
// The white border around each image, in modules; the scaled image gets QUIET_MODULES * scale
// pixels of it, so the border stays 10 modules wide at any scale.
constexpr int QUIET_MODULES = 10;
// Bar height in modules of the smallest image; the scaled write asks for BAR_MODULES * scale
// pixels of height, so both images have bars 40 modules high.
constexpr int BAR_MODULES = 40;
}  // namespace

std::vector<ZbarReadings> zbarReadBack(Writer& writer, BarcodeFormat format,
                                       const std::vector<std::string>& contents,
                                       const std::vector<std::string>& zbarArgs, const EncodeHints* hints,
                                       int scale) {
  // Two images per text, pushed in the order smallest then scaled, so images 2i and 2i+1 belong to
  // contents[i].
  std::vector<GreyImage> images;
  for (const auto& text : contents) {
    const BitMatrix smallest = writer.encode(text, format, 0, 0, hints);
    // zbar misses some symbols drawn at one pixel per module, so the smallest matrix is drawn at two.
    images.push_back(renderMatrix(smallest, 2, QUIET_MODULES, BAR_MODULES));
    // Asks for scale pixels per module plus scale - 1 spare pixels, too few for one more pixel per
    // module: a 67-module matrix at scale 3 asks for 67 * 3 + 2 = 203 pixels.
    const BitMatrix scaled =
        writer.encode(text, format, smallest.Width() * scale + scale - 1, BAR_MODULES * scale, hints);
    // This matrix already has scale pixels per module, so it is drawn at one pixel per cell with
    // the border widened to match, 30 pixels at scale 3.
    images.push_back(renderMatrix(scaled, 1, QUIET_MODULES * scale));
  }
  // A single zbarimg run reads every image; the results come back in image order, one reading per
  // image.
  const auto read = zbarReadAll(images, zbarArgs);
  std::vector<ZbarReadings> readings;
  // Pairs the readings of images 2i and 2i+1 back into one entry for contents[i].
  for (std::size_t i = 0; i < contents.size(); i++) readings.push_back({read[2 * i], read[2 * i + 1]});
  return readings;
}

std::vector<std::string> zbarOnly(const std::string& symbology) {
  // -Sdisable turns every symbology off, then only the named one is enabled.
  std::vector<std::string> args = {"-Sdisable", "-S" + symbology + ".enable"};
  // The fixed-length EAN/UPC decoders have no length setting; zbar refuses one.
  if (symbology.rfind("ean", 0) != 0 && symbology.rfind("upc", 0) != 0)
    args.push_back("-S" + symbology + ".min-length=0");
  return args;
}

void expectReadBack(const std::string& name, const std::vector<std::string>& contents,
                    const std::vector<std::string>& expected, const std::vector<ZbarReadings>& readings) {
  // ASSERT ends the test on a size mismatch, so the indexing below stays in range.
  ASSERT_EQ(contents.size(), expected.size());
  ASSERT_EQ(contents.size(), readings.size());
  int read = 0;
  for (std::size_t i = 0; i < contents.size(); i++) {
    SCOPED_TRACE(contents[i]);
    // A one-element vector: zbar reading two symbols, or none, fails as surely as a wrong text.
    const std::vector<std::string> want{expected[i]};
    EXPECT_EQ(readings[i].smallest, want) << "smallest size";
    EXPECT_EQ(readings[i].scaled, want) << "scaled";
    // Each bool adds 0 or 1, so read counts correct images out of 2 * contents.size().
    read += (readings[i].smallest == want) + (readings[i].scaled == want);
  }
  std::cout << "[zbar] " << name << ": " << read << " of " << 2 * contents.size() << " images ("
            << contents.size() << " texts) read back\n";
}

}  // namespace Kodrin::Testing
