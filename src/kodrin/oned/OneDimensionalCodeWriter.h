// OneDimensionalCodeWriter: the frame every linear writer shares. It validates the call, asks the
// concrete writer for the module sequence and scales that sequence, centred, into the matrix.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "kodrin/writer/Writer.h"

namespace Kodrin::OneD {

class OneDimensionalCodeWriter : public Writer {
 public:
  using Writer::encode;

  // ArgumentException "Found empty contents", "Negative size is not allowed. Input: WxH", or for a
  // negative MARGIN hint "Negative margin is not allowed. Input: M" (parameter "MARGIN"); an
  // output above the library's size cap raises ArgumentException as well. Errors of the concrete
  // writer's encode(contents) pass through.
  BitMatrix encode(const std::string& contents, BarcodeFormat format, int width, int height,
                   const EncodeHints* hints) override;

  // The quiet zone in modules, added once to the symbol width (half lands on each side).
  virtual int DefaultMargin() const { return 10; }

  // The module sequence of `contents`, true for a bar, without quiet zone unless a writer says so.
  virtual std::vector<bool> encode(const std::string& contents) = 0;

  // Writes the runs of `pattern` from `pos`, the first in `startColor` and each next one in the
  // other colour (a run of 0 writes nothing but still flips the colour); returns the modules
  // written. IndexOutOfRangeException when the runs do not fit in `target`.
  static int appendPattern(std::vector<bool>& target, int pos, std::span<const int> pattern, bool startColor);

  // `contents` with its modulo-10 check digit appended: digits weighted 3, 1, 3, ... from the right.
  static std::string CalculateChecksumDigitModulo10(const std::string& contents);

 protected:
  // A module sequence of `count` white modules; ArgumentException above the library's size cap,
  // so a huge text is refused before the array is allocated.
  static std::vector<bool> makeModules(std::int64_t count);

  // The format check of the writers that have one: ArgumentException
  // "Can only encode <expected>, but got <format>" unless `format` is `expected`.
  static void checkFormat(BarcodeFormat format, BarcodeFormat expected, const char* expectedName);

 private:
  static BitMatrix renderResult(const std::vector<bool>& code, int width, int height, int sidesMargin);
};

}  // namespace Kodrin::OneD
