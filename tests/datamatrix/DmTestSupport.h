// Helpers shared by the Data Matrix tests in this folder: reading a grey image with the library,
// symbols from the writer below the facade, and peer tools run in batches.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kodrin/core/Utf8.h"
#include "kodrin/datamatrix/DataMatrixWriter.h"
#include "kodrin/datamatrix/encoder/ErrorCorrection.h"
#include "kodrin/datamatrix/encoder/HighLevelEncoder.h"
#include "kodrin/reader/BarcodeReader.h"
#include "support/PeerTools.h"

namespace Kodrin::Testing {

struct DmReadOptions {
  bool tryHarder = false;
  bool tryInverted = false;
  bool pure = false;
};

// The decoded text as bytes (each code point below 256 one byte; the reader decodes as
// ISO-8859-1), or nullopt when nothing was read.
inline std::optional<std::string> latin1Bytes(const std::string& utf8) {
  std::string out;
  for (char32_t cp : toCodePoints(utf8)) {
    if (cp > 255) return std::nullopt;
    out += static_cast<char>(cp);
  }
  return out;
}

// What BarcodeReader (Data Matrix only) reads in a grey image, as the symbol's bytes.
inline std::optional<std::string> readDm(const GreyImage& image, const DmReadOptions& options = {}) {
  BarcodeReader reader;
  reader.setPossibleFormats(std::vector<BarcodeFormat>{BarcodeFormat::DATA_MATRIX});
  reader.setTryHarder(options.tryHarder);
  reader.setTryInverted(options.tryInverted);
  reader.setPureBarcode(options.pure);
  auto result = reader.Decode(image.pixels, image.width, image.height, BitmapFormat::Gray8);
  if (!result || !result->Text()) return std::nullopt;
  return latin1Bytes(*result->Text());
}

// Our symbol for `text` (its bytes are written as they are).
inline BitMatrix writeDm(const std::string& text, int defaultEncodation = 0,
                         SymbolShapeHint shape = SymbolShapeHint::FORCE_NONE,
                         std::optional<Dimension> minSize = std::nullopt) {
  EncodeHints hints;
  hints.set(EncodeHintType::DATA_MATRIX_DEFAULT_ENCODATION, defaultEncodation);
  hints.set(EncodeHintType::DATA_MATRIX_SHAPE, shape);
  if (minSize) hints.set(EncodeHintType::MIN_SIZE, std::make_shared<const Dimension>(*minSize));
  return DataMatrix::DataMatrixWriter().encode(text, BarcodeFormat::DATA_MATRIX, 0, 0, &hints);
}

// A symbol from data codewords (padded by the caller to the symbol's capacity), with `damage`
// applied to the full codeword stream (data and check words, interleaved) before placement.
inline BitMatrix symbolFromCodewords(const std::string& data, const DataMatrix::Internal::SymbolInfo& info,
                                     const std::vector<std::pair<int, int>>& damage = {}) {
  std::string full = DataMatrix::Internal::ErrorCorrection::encodeECC200(data, info);
  for (const auto& [index, xorMask] : damage) full[static_cast<std::size_t>(index)] ^= static_cast<char>(xorMask);
  DataMatrix::Internal::DefaultPlacement placement(full, info.getSymbolDataWidth(), info.getSymbolDataHeight());
  placement.place();
  return DataMatrix::DataMatrixWriter::encodeLowLevel(placement, info);
}

// Runs `script` with sh (one process for a whole batch of peer calls).
inline CommandResult runShell(const std::string& script) { return runCommand({"sh", "-c", script}); }

inline std::string shellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

// dmtxread's bytes for each image (nullopt when it read nothing), all images in one shell run.
inline std::vector<std::optional<std::string>> dmtxReadAll(const std::vector<GreyImage>& images,
                                                           const std::vector<std::string>& extraArgs = {}) {
  if (!haveProgram("dmtxread")) throw std::runtime_error("dmtxread is not installed (dmtx-utils)");
  TempDir dir;
  std::string args;
  for (const auto& a : extraArgs) args += " " + shellQuote(a);
  std::string script;
  const std::string marker = "\x01@@KODRIN-DMTX@@\x02";
  for (std::size_t i = 0; i < images.size(); i++) {
    const auto path = dir.file("s" + std::to_string(i) + ".png");
    writePng(images[i], path);
    script += "printf '\\001@@KODRIN-DMTX@@\\002'; dmtxread -N1" + args + " " + shellQuote(path.string()) + ";";
  }
  const CommandResult r = runShell(script);
  std::vector<std::optional<std::string>> results;
  std::size_t pos = r.out.find(marker);
  while (pos != std::string::npos) {
    const std::size_t start = pos + marker.size();
    const std::size_t next = r.out.find(marker, start);
    std::string text = r.out.substr(start, next == std::string::npos ? std::string::npos : next - start);
    results.push_back(text.empty() ? std::nullopt : std::optional<std::string>(text));
    pos = next;
  }
  if (results.size() != images.size()) throw std::runtime_error("dmtxread batch: unexpected output");
  return results;
}

}  // namespace Kodrin::Testing
