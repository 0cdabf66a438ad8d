// Linear symbols for reader tests: zint's modules drawn at a chosen module width, a fixed set of
// degradations like those of real captures, and a read through the public reader.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kodrin/core/BarcodeFormat.h"
#include "kodrin/core/BitMatrix.h"
#include "kodrin/core/HintMap.h"
#include "kodrin/core/Result.h"
#include "support/PeerTools.h"

namespace Kodrin::Testing {

// The modules zint draws for `data` (zint symbology number or name, e.g. "13", "CODE39"), one
// string of '0'/'1' with the row padding trimmed off.
std::string zintModules(const std::string& type, const std::string& data,
                        const std::vector<std::string>& extraArgs = {});

// The modules of a one-row matrix (a writer's output) from its first bar to its last.
std::string symbolModules(const BitMatrix& matrix);

// The modules as an image: `scale` pixels per module, a quiet zone of `quietZone` modules on each
// side and bars `barHeight` modules tall (at least 20 pixels).
GreyImage drawModules(const std::string& modules, int scale, int quietZone = 12, int barHeight = 30);

// The image turned clockwise by `quarterTurns` right angles, pixel for pixel (resampling at a
// right angle would smear every edge over two pixels).
GreyImage turn(const GreyImage& source, int quarterTurns);

// One degraded view of a symbol and how it should be read.
struct DegradedImage {
  std::string name;
  GreyImage image;
  bool tryHarder = false;
  bool tryInverted = false;
};

// The degradations every linear symbology is checked against: 1 to 4 pixels per module, small
// rotations, 90 and 180 degree turns, blur, noise, low contrast, inverted, and the symbol in a large
// busy scene. Deterministic for a given seed.
std::vector<DegradedImage> degradedSet(const std::string& modules, std::uint32_t seed);

// The image read by the public reader restricted to `format` (none: all formats), with the try
// modes of the degraded view and any extra hints.
std::shared_ptr<Result> readLinear(const GreyImage& image, std::optional<BarcodeFormat> format,
                                   bool tryHarder = false, bool tryInverted = false,
                                   const std::vector<std::pair<DecodeHintType, HintValue>>& extraHints = {});

// Expects every view of degradedSet(modules) to read as exactly `text` in `format` (reader
// restricted to that format, with `extraHints`); failures name the view.
void expectReadsUnderDegradations(const std::string& modules, BarcodeFormat format, const std::string& text,
                                  const std::vector<std::pair<DecodeHintType, HintValue>>& extraHints = {},
                                  std::uint32_t seed = 1);

// A metadata value of a result, if present, as the type stored.
template <class T>
std::optional<T> metadataOf(const Result& result, ResultMetadataType type) {
  if (const T* v = result.metadata<T>(type)) return *v;
  return std::nullopt;
}

}  // namespace Kodrin::Testing
