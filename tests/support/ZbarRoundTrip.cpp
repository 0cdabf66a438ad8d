// zbar round trips of the linear writers.
#include "support/ZbarRoundTrip.h"

#include "support/PeerTools.h"

namespace Kodrin::Testing {

namespace {
constexpr int QUIET_MODULES = 10;
constexpr int BAR_MODULES = 40;
}  // namespace

ZbarReadings zbarReadBack(Writer& writer, BarcodeFormat format, const std::string& contents,
                          const std::vector<std::string>& zbarArgs, const EncodeHints* hints, int scale) {
  ZbarReadings readings;
  const BitMatrix smallest = writer.encode(contents, format, 0, 0, hints);
  // zbar misses some symbols drawn at one pixel per module, so the smallest matrix is drawn at two.
  readings.smallest = zbarRead(renderMatrix(smallest, 2, QUIET_MODULES, BAR_MODULES), zbarArgs);

  const BitMatrix scaled = writer.encode(contents, format, smallest.Width() * scale + scale - 1, BAR_MODULES * scale, hints);
  readings.scaled = zbarRead(renderMatrix(scaled, 1, QUIET_MODULES * scale), zbarArgs);
  return readings;
}

std::vector<std::string> zbarOnly(const std::string& symbology) {
  std::vector<std::string> args = {"-Sdisable", "-S" + symbology + ".enable"};
  // The fixed-length EAN/UPC decoders have no length setting; zbar refuses one.
  if (symbology.rfind("ean", 0) != 0 && symbology.rfind("upc", 0) != 0)
    args.push_back("-S" + symbology + ".min-length=0");
  return args;
}

}  // namespace Kodrin::Testing
