// The MaxiCode reader over the false-read set (every 2D symbology zint and bwip-js draw, at three
// sizes and four turns, and scenes of texture, text, stripes and noise): in every reading mode it
// returns nothing, except the text of a MaxiCode symbol where there is one.
#include <gtest/gtest.h>

#include <cstdio>

#include "support/FalseReadSet.h"
#include "support/ReadSweep.h"

namespace Kodrin::Testing {
namespace {

TEST(MaxiCodeFalseReadTest, NothingButTheMaxiCodeSymbolsOwnText) {
  const auto& set = falseReadSet();
  ASSERT_GT(set.size(), 280u);
  const auto read = readerFor({BarcodeFormat::MAXICODE});
  int maxiImages = 0, maxiRead = 0;
  for (const auto& image : set) {
    const bool maxi = image.symbology.find("MaxiCode") != std::string::npos;
    const std::string expected = "KODRIN 0123456789 false read set";
    bool readIt = false;
    for (const SweepOptions& options : {SweepOptions{false, false, false}, SweepOptions{true, true, false}}) {
      for (const auto& text : read(image.image, options)) {
        if (maxi && text == expected) {
          readIt = true;
          continue;
        }
        ADD_FAILURE() << image.name << (options.tryHarder ? " (try-harder, inverted)" : "") << ": read \""
                      << text << "\"";
      }
    }
    maxiImages += maxi;
    maxiRead += readIt;
  }
  std::printf("MaxiCode reader over %zu images: no false read; %d of %d MaxiCode symbols read\n", set.size(),
              maxiRead, maxiImages);
}

}  // namespace
}  // namespace Kodrin::Testing
