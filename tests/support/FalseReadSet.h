// A set of images for false-read tests: the two-dimensional symbols zint writes (PDF417,
// MicroPDF417, Data Matrix, Aztec, Aztec runes, MaxiCode, QR Code, Micro QR, rMQR, DotCode,
// Han Xin, Grid Matrix, Ultracode) and bwip-js writes (the same kinds and Code One) at three
// sizes and four turns, and scenes of texture, text,
// stripes and noise. None holds a linear symbol; the only QR Codes are the QR symbols, whose text
// is given. A reader of a symbology that the image does not hold must find nothing in it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "support/PeerTools.h"

namespace Kodrin::Testing {

struct FalseReadImage {
  std::string name;                   // e.g. "PDF417 6px 90deg"
  std::string symbology;              // zint's name of the symbol in it, "" for a scene
  std::optional<std::string> qrText;  // the text of the QR Code in it, if it holds one
  GreyImage image;
};

// Made once per test program (zint runs once per symbology and size, bwip-js once for all);
// std::runtime_error when zint or bwip-js is missing or fails.
const std::vector<FalseReadImage>& falseReadSet();

}  // namespace Kodrin::Testing
