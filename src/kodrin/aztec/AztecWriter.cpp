// The Aztec writer: hints, character-set conversion, encoding and scaling.
#include "kodrin/aztec/AztecWriter.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "kodrin/aztec/encoder/Encoder.h"
#include "kodrin/common/CharacterSetECI.h"
#include "kodrin/common/CharacterSets.h"
#include "kodrin/core/Checked.h"
#include "kodrin/core/Errors.h"
#include "kodrin/writer/WriterHints.h"

namespace Kodrin::Aztec {

using Internal::Encoder;

namespace {

// An integer hint stored as int or as its decimal text; `fallback` when absent.
int intHint(const EncodeHints& hints, EncodeHintType key, const char* name, int fallback) {
  // A hint that is absent gives `fallback`, so the defaults set in encode stay in place.
  const HintValue* value = hints.find(key);
  if (!value) return fallback;
  if (const int* i = std::get_if<int>(value)) return *i;
  if (const std::string* s = std::get_if<std::string>(value)) {
    int parsed = 0;
    const char* begin = s->data();
    const char* end = s->data() + s->size();
    // std::from_chars accepts no leading '+', so one is skipped here: "+12" reads as 12.
    if (begin != end && *begin == '+') begin++;
    const auto [ptr, ec] = std::from_chars(begin, end, parsed);
    // Empty text, trailing characters ("12a"), a lone "+" and values beyond int all throw, so a
    // hint is never partly read.
    if (ec != std::errc() || ptr != end || begin == end)
      throw ArgumentException("Invalid value '" + *s + "' for " + name, name);
    return parsed;
  }
  // Any other type stored under the key is a caller error.
  throw InvalidCastException();
}

bool isAscii(const std::string& s) {
  // Multi-byte UTF-8 sequences have every byte at 0x80 or above, so any non-ASCII character fails
  // this test.
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

BitMatrix AztecWriter::encode(const std::string& contents, BarcodeFormat format, int width, int height,
                              const EncodeHints* hints) {
  // These defaults hold without hints, and for each hint the caller leaves out.
  std::string charset = DEFAULT_CHARSET;
  int eccPercent = Encoder::DEFAULT_EC_PERCENT;
  int layers = Encoder::DEFAULT_AZTEC_LAYERS;
  int margin = 0;
  if (hints) {
    if (const auto* name = hints->get<std::string>(EncodeHintType::CHARACTER_SET)) charset = *name;
    eccPercent = intHint(*hints, EncodeHintType::ERROR_CORRECTION, "ERROR_CORRECTION", eccPercent);
    layers = intHint(*hints, EncodeHintType::AZTEC_LAYERS, "AZTEC_LAYERS", layers);
    margin = marginFromHints(hints, 0);
  }
  return encode(contents, format, width, height, charset, eccPercent, layers, margin);
}

BitMatrix AztecWriter::encode(const std::string& contents, BarcodeFormat format, int width, int height,
                              const std::string& charset, int eccPercent, int layers, int margin) {
  if (contents.empty()) throw ArgumentException("Found empty contents");
  if (format != BarcodeFormat::AZTEC)
    throw ArgumentException("Can only encode AZTEC code, but got " + toString(format));
  // Zero is allowed: renderResult raises each requested side to at least the symbol plus its
  // margins.
  if (width < 0 || height < 0)
    throw ArgumentException("Requested dimensions are too small: " + std::to_string(width) + "x" +
                            std::to_string(height));
  checkMargin(margin);

  const std::vector<std::uint8_t> bytes = Common::CharacterSets::encode(contents, charset);
  // Aztec bytes mean ISO-8859-1 unless an ECI says otherwise: text beyond ASCII in any other set
  // carries its ECI, so that readers give back the same text.
  int eci = -1;
  // The test is on the input text, not on the converted bytes; -1 means no ECI is written.
  if (!isAscii(contents)) {
    const auto canonical = Common::CharacterSets::canonicalName(charset);
    if (canonical && *canonical != "ISO-8859-1")
      if (const auto value = Common::CharacterSetECI::valueForEncoding(charset)) eci = *value;
  }
  const Internal::AztecCode code = Encoder::encode(bytes, eccPercent, layers, eci);
  return renderResult(code, width, height, margin);
}

BitMatrix AztecWriter::renderResult(const Internal::AztecCode& code, int width, int height, int margin) {
  const BitMatrix& input = code.Matrix;
  const std::int64_t inputWidth = input.Width();
  const std::int64_t inputHeight = input.Height();
  // Widened to 64 bits so that a large margin cannot overflow before checkedSize rejects the size.
  const std::int64_t fullWidth = inputWidth + 2 * std::int64_t{margin};
  const std::int64_t fullHeight = inputHeight + 2 * std::int64_t{margin};
  const std::int64_t outputWidth = std::max<std::int64_t>(width, fullWidth);
  const std::int64_t outputHeight = std::max<std::int64_t>(height, fullHeight);
  checkedSize(outputWidth, outputHeight, 1, "Barcode size");

  // The largest whole scale at which symbol and margins fit; it is at least 1 because the output
  // is never smaller than fullWidth x fullHeight. Example: a 23-module symbol with margin 2 (27
  // modules) in width 100 gives 100 / 27 = 3.
  const std::int64_t multiple = std::min(outputWidth / fullWidth, outputHeight / fullHeight);
  // The padding centres the scaled symbol alone, so the margin is included in it: (100 - 23 * 3) /
  // 2 = 15 pixels, of which 6 are the margin.
  const int leftPadding = static_cast<int>((outputWidth - inputWidth * multiple) / 2);
  const int topPadding = static_cast<int>((outputHeight - inputHeight * multiple) / 2);
  const int m = static_cast<int>(multiple);

  BitMatrix output(static_cast<int>(outputWidth), static_cast<int>(outputHeight));
  for (int y = 0; y < input.Height(); y++) {
    for (int x = 0; x < input.Width(); x++) {
      // Each dark module becomes an m x m block; light modules and padding stay unset.
      if (input.get(x, y)) output.setRegion(leftPadding + x * m, topPadding + y * m, m, m);
    }
  }
  return output;
}

}  // namespace Kodrin::Aztec
