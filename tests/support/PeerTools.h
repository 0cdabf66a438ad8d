// Helpers for tests that cross-check the library against independent command-line peers (zbar,
// zint, qrencode, dmtx): grey images of a BitMatrix, small PNG/PGM writers, temporary files and a
// runner that captures a command's output.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kodrin/core/BitMatrix.h"
#include "support/GreyImage.h"

namespace Kodrin::Testing {

// Files in the formats every peer reads (the PNG by stb's writer). Both throw std::runtime_error
// when the file cannot be written.
void writePgm(const GreyImage& image, const std::filesystem::path& path);
void writePng(const GreyImage& image, const std::filesystem::path& path);

// A fresh directory under the system's temporary directory, removed with everything in it when
// the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path file(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

struct CommandResult {
  int exitCode = -1;  // the exit status, or 128 + signal number when killed by a signal
  std::string out;
  std::string err;
};

// Runs argv[0] (looked up in PATH) with the arguments, feeding `input` to its standard input and
// capturing standard output and error. Throws std::runtime_error when the program cannot start.
// Several threads may run commands at once.
CommandResult runCommand(const std::vector<std::string>& argv, const std::string& input = "");

// True when `program` is found in PATH. A missing peer also records a test failure that names
// scripts/install-deps.sh: a cross-check never passes by skipping itself.
bool haveProgram(const std::string& program);

// The symbols zbarimg reads in `image`, one entry per symbol, raw text (zbarimg --raw -q). Extra
// arguments go before the file name, e.g. {"-Si25.enable"}. An empty list when nothing was read;
// std::runtime_error when zbarimg fails otherwise (a bad setting, say).
std::vector<std::string> zbarRead(const GreyImage& image, const std::vector<std::string>& extraArgs = {});

// zbarRead for many images in one zbarimg run (much faster than one run each): entry i holds the
// symbols read in images[i]. Reads zbar's XML report, so the texts are what zbar prints without
// --raw (the same for ASCII).
std::vector<std::vector<std::string>> zbarReadAll(const std::vector<GreyImage>& images,
                                                  const std::vector<std::string>& extraArgs = {});

// The modules zint draws for `data` in symbology `type` (zint --dump, e.g. type "47" or
// "MSI_PLESSEY"): one string of '0'/'1' per row. zint prints each row in hexadecimal, so a row is
// padded with 0s to a multiple of four modules; trim it to the symbol's width (for a linear
// symbol, which ends with a bar: drop the trailing 0s).
std::vector<std::string> zintDump(const std::string& type, const std::string& data,
                                  const std::vector<std::string>& extraArgs = {});

// bwip-js draws `text` with `encoder` ("datamatrix", "pdf417", "pdf417compact", "azteccode",
// "maxicode", "databaromni", "databarexpanded", "databarexpandedstacked", ...), with extra bwip-js
// options as name/value pairs (value "" for a flag) and no quiet zone. Matrix symbols (everything
// bwip-js lays out as a module grid, PDF417 included) come out at exactly `scale` pixels per module;
// linear symbols and MaxiCode are bwip-js's own drawing at its scale `scale` (for linear symbols
// also `scale` pixels per module). Throws std::runtime_error with bwip-js's message when it refuses
// the text.
GreyImage bwipRender(const std::string& encoder, const std::string& text,
                     const std::vector<std::pair<std::string, std::string>>& options = {}, int scale = 1);

struct BwipJob {
  std::string encoder;
  std::string text;
  std::vector<std::pair<std::string, std::string>> options;
  int scale = 1;
};
// bwipRender for many symbols in one bwip-js run; entry i is nullopt where bwip-js refused job i.
std::vector<std::optional<GreyImage>> bwipRenderAll(const std::vector<BwipJob>& jobs);

// The text dmtxread finds in `image`, exactly as encoded (empty when it reads nothing; it stops at
// the first symbol). Extra arguments go before the file name, e.g. {"-m", "1000"}.
std::vector<std::string> dmtxRead(const GreyImage& image, const std::vector<std::string>& extraArgs = {});

// One row of a matrix as '0'/'1' characters.
std::string rowBits(const BitMatrix& matrix, int y = 0);
// A module sequence (true = bar) as '0'/'1' characters.
std::string bitString(const std::vector<bool>& modules);

}  // namespace Kodrin::Testing
