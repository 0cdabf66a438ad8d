// Round trips of the linear writers through zbar: a text is written at the smallest size and at a
// larger, scaled size, and each image is read back by zbarimg.
#pragma once

#include <string>
#include <vector>

#include "kodrin/writer/Writer.h"

namespace Kodrin::Testing {

struct ZbarReadings {
  std::vector<std::string> smallest;  // what zbar read from the smallest matrix (drawn 2 px per module)
  std::vector<std::string> scaled;    // ... from the image written at `scale` pixels per module
};

// Writes `contents` as `format` twice: at width 0 (the smallest output, one cell per module, drawn
// two pixels per cell because zbar misses some symbols at one) and at a width that gives `scale`
// pixels per module plus a remainder the writer has to centre. Each matrix becomes an image with
// a white border of 10 modules and bars 40 modules high, which
// zbarimg (with `zbarArgs`, e.g. {"-Sdisable", "-Si25.enable"}) reads.
ZbarReadings zbarReadBack(Writer& writer, BarcodeFormat format, const std::string& contents,
                          const std::vector<std::string>& zbarArgs, const EncodeHints* hints = nullptr,
                          int scale = 3);

// zbar's settings that read only the given symbology (e.g. "code128"), with no minimum length.
std::vector<std::string> zbarOnly(const std::string& symbology);

}  // namespace Kodrin::Testing
