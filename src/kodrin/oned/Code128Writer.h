// Code128Writer: text in code sets B and C (never A) with the function characters FNC1..FNC4.
#pragma once

#include "kodrin/oned/OneDimensionalCodeWriter.h"

namespace Kodrin::OneD {

class Code128Writer : public OneDimensionalCodeWriter {
 public:
  using OneDimensionalCodeWriter::encode;

  Code128Writer() : OneDimensionalCodeWriter(BarcodeFormat::CODE_128, "CODE_128") {}

  // Characters U+00F1..U+00F4 in the text stand for the function characters FNC1..FNC4.
  static constexpr char32_t ESCAPE_FNC_1 = U'\u00f1';
  static constexpr char32_t ESCAPE_FNC_2 = U'\u00f2';
  static constexpr char32_t ESCAPE_FNC_3 = U'\u00f3';
  static constexpr char32_t ESCAPE_FNC_4 = U'\u00f4';

  // Reads CODE128_FORCE_CODESET_B, then encodes as the base does (which refuses formats other than
  // CODE_128 with "Can only encode CODE_128, but got <format>").
  BitMatrix encode(const std::string& contents, BarcodeFormat format, int width, int height,
                   const EncodeHints* hints) override;

  // ArgumentException "Contents length should be between 1 and 80 characters, but got <n>" and
  // "Bad character in input: <c>".
  std::vector<bool> encode(const std::string& contents) override;

 private:
  bool forceCodesetB = false;
};

}  // namespace Kodrin::OneD
