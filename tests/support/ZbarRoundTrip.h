// Round trips of the linear writers through zbar: each text is written at the smallest size and at
// a larger, scaled size, and every image is read back by zbarimg.
#pragma once

#include <string>
#include <vector>

#include "kodrin/writer/Writer.h"

namespace Kodrin::Testing {

struct ZbarReadings {
  std::vector<std::string> smallest;  // what zbar read from the smallest matrix (drawn 2 px per module)
  std::vector<std::string> scaled;    // ... from the matrix written at `scale` pixels per module
};

// Writes each text as `format` twice: at width 0 (the smallest output, one cell per module, drawn
// two pixels per cell because zbar misses some symbols at one) and at a width that gives `scale`
// pixels per module plus a remainder the writer has to centre. Each matrix becomes an image with
// a white border of 10 modules and bars 40 modules high; zbarimg reads them all in one run (with
// `zbarArgs`, e.g. zbarOnly("i25")).
std::vector<ZbarReadings> zbarReadBack(Writer& writer, BarcodeFormat format,
                                       const std::vector<std::string>& contents,
                                       const std::vector<std::string>& zbarArgs,
                                       const EncodeHints* hints = nullptr, int scale = 3);

// zbar's settings that read only the given symbology (e.g. "code128"), with no minimum length.
std::vector<std::string> zbarOnly(const std::string& symbology);

// Expects zbar to have read expected[i] (exactly one symbol) from both images of contents[i], and
// prints a line "[zbar] <name>: <read> of <images> images (<texts> texts) read back".
void expectReadBack(const std::string& name, const std::vector<std::string>& contents,
                    const std::vector<std::string>& expected, const std::vector<ZbarReadings>& readings);

}  // namespace Kodrin::Testing
