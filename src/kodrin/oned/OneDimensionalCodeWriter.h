// OneDimensionalCodeWriter: the frame every linear writer shares. It validates the call, asks the
// concrete writer for the module sequence and scales that sequence, centred, into the matrix.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kodrin/writer/Writer.h"

namespace Kodrin::OneD {

class OneDimensionalCodeWriter : public Writer {
 public:
  using Writer::encode;

  // ArgumentException "Can only encode <name>, but got <format>" from a writer of one format,
  // "Found empty contents", "Negative size is not allowed. Input: WxH", or for a negative MARGIN
  // hint "Negative margin is not allowed. Input: M" (parameter "MARGIN"); an output above the
  // library's size cap raises ArgumentException as well. Errors of the concrete writer's
  // encode(contents) pass through.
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
  // A writer that encodes whatever format it is asked for.
  OneDimensionalCodeWriter() = default;
  // A writer of one format, named `formatName` in the message that refuses any other.
  OneDimensionalCodeWriter(BarcodeFormat format, const char* formatName)
      : format_(format), formatName_(formatName) {}

  // A module sequence of `count` white modules; ArgumentException above the library's size cap,
  // so a huge text is refused before the array is allocated.
  static std::vector<bool> makeModules(std::int64_t count);

  // The index of each character in `alphabet`; ArgumentException "Requested contents contains a
  // not encodable character: '<c>'" for the first one outside it.
  static std::vector<int> alphabetIndices(std::u32string_view text, std::string_view alphabet);
  // ArgumentException "Requested contents should only contain digits, but got '<c>'" for the first
  // character outside '0'..'9'.
  static void checkDigits(std::u32string_view text);
  // `prefix`, the character in UTF-8 and `suffix`: the text of the messages that name a character.
  static std::string withCharacter(std::string prefix, char32_t c, const char* suffix = "");

 private:
  static BitMatrix renderResult(const std::vector<bool>& code, int width, int height, int sidesMargin);

  std::optional<BarcodeFormat> format_;
  const char* formatName_ = "";
};

}  // namespace Kodrin::OneD
