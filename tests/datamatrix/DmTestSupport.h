// Helpers shared by the Data Matrix tests in this folder: reading a grey image with the library,
// symbols from the writer below the facade, and peer tools run in batches.
#pragma once

#include <cstdio>
#include <filesystem>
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
  for (const auto& [index, xorMask] : damage)
    full[static_cast<std::size_t>(index)] ^= static_cast<char>(xorMask);
  DataMatrix::Internal::DefaultPlacement placement(full, info.getSymbolDataWidth(),
                                                   info.getSymbolDataHeight());
  placement.place();
  return DataMatrix::DataMatrixWriter::encodeLowLevel(placement, info);
}

// Runs `script` with sh (one process for a whole batch of peer calls).
inline CommandResult runShell(const std::string& script) {
  return runCommand({"sh", "-c", script});
}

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

// Runs the shell commands four at a time in one shell (peer tools are slow to start; the
// machine is shared, so no more than that).
inline CommandResult runParallel(const std::vector<std::string>& commands) {
  std::string script;
  for (std::size_t i = 0; i < commands.size(); i++) {
    script += "(" + commands[i] + ") &\n";
    if (i % 4 == 3) script += "wait\n";
  }
  script += "wait\n";
  return runShell(script);
}

inline std::string readFile(const std::filesystem::path& path) {
  std::string out;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    std::fclose(f);
  }
  return out;
}

// dmtxread's bytes for each image (nullopt when it read nothing); the images are written to files
// and read four at a time. Throws when dmtxread is missing: the peer must be installed.
inline std::vector<std::optional<std::string>> dmtxReadAll(const std::vector<GreyImage>& images,
                                                           const std::vector<std::string>& extraArgs = {}) {
  if (!haveProgram("dmtxread")) throw std::runtime_error("dmtxread is not installed (dmtx-utils)");
  TempDir dir;
  std::string args;
  for (const auto& a : extraArgs) args += " " + shellQuote(a);
  std::vector<std::string> commands;
  for (std::size_t i = 0; i < images.size(); i++) {
    const auto path = dir.file("s" + std::to_string(i) + ".png");
    writePng(images[i], path);
    commands.push_back("dmtxread -N1" + args + " " + shellQuote(path.string()) + " > " +
                       shellQuote(dir.file("r" + std::to_string(i)).string()));
  }
  runParallel(commands);
  std::vector<std::optional<std::string>> results;
  for (std::size_t i = 0; i < images.size(); i++) {
    std::string text = readFile(dir.file("r" + std::to_string(i)));
    results.push_back(text.empty() ? std::nullopt : std::optional<std::string>(std::move(text)));
  }
  return results;
}

}  // namespace Kodrin::Testing
