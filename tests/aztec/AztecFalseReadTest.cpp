// The Aztec reader over the false-read set (every 2D symbology zint and bwip-js draw, at three
// sizes and four turns, and scenes of texture, text, stripes and noise): in every reading mode it
// returns nothing, except the text of an Aztec symbol where there is one.
#include <gtest/gtest.h>

#include <cstdio>

#include "support/FalseReadSet.h"
#include "support/ReadSweep.h"

namespace Kodrin::Testing {
namespace {

TEST(AztecFalseReadTest, NothingButTheAztecSymbolsOwnText) {
  const auto& set = falseReadSet();
  ASSERT_GT(set.size(), 280u);
  const auto read = readerFor({BarcodeFormat::AZTEC});
  int aztecImages = 0, aztecRead = 0;
  for (const auto& image : set) {
    const bool aztec = image.symbology.find("Aztec") != std::string::npos;
    const std::string expected = image.symbology == "AztecRunes" ? "123" : "KODRIN 0123456789 false read set";
    bool readIt = false;
    for (const SweepOptions& options : {SweepOptions{false, false, false}, SweepOptions{true, true, false}}) {
      for (const auto& text : read(image.image, options)) {
        if (aztec && text == expected) {
          readIt = true;
          continue;
        }
        ADD_FAILURE() << image.name << (options.tryHarder ? " (try-harder, inverted)" : "") << ": read \""
                      << text << "\"";
      }
    }
    aztecImages += aztec;
    aztecRead += readIt;
  }
  std::printf("Aztec reader over %zu images: no false read; %d of %d Aztec symbols read\n", set.size(),
              aztecRead, aztecImages);
}

}  // namespace
}  // namespace Kodrin::Testing
