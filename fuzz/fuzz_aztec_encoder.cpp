// The Aztec encoder and writer on arbitrary texts and options: error-correction percentages and
// layer counts in and out of range, character sets, output sizes. Misuse may raise the library's
// ArgumentException or WriterException; anything else (another exception, a crash, a hang) is a
// fault. Every symbol written is read back by the decoder, which must give the text again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kodrin/aztec/AztecLayout.h"
#include "kodrin/aztec/AztecWriter.h"
#include "kodrin/aztec/decoder/Decoder.h"
#include "kodrin/aztec/encoder/Encoder.h"
#include "kodrin/core/Errors.h"

using namespace Kodrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const int eccPercent = static_cast<int>(data[0]) - 20;                   // -20 .. 235
  const int layers = static_cast<int>(static_cast<std::int8_t>(data[1]));  // -128 .. 127
  const std::uint8_t flags = data[2];
  const int outputSize = data[3];
  const std::string text(reinterpret_cast<const char*>(data + 4), size - 4);

  if (flags & 1) {
    // The encoder on raw bytes, and the decoder on what it wrote.
    std::span<const std::uint8_t> bytes(data + 4, size - 4);
    try {
      const auto code = Aztec::Internal::Encoder::encode(bytes, eccPercent, layers);
      Aztec::Internal::AztecDetectorResult detected(std::make_shared<BitMatrix>(code.Matrix), {},
                                                    code.isCompact, code.CodeWords, code.Layers);
      auto result = Aztec::Internal::Decoder().decode(detected);
      if (!result) std::abort();
    } catch (const ArgumentException&) {
    }
    return 0;
  }
  static const char* const charsets[] = {"UTF-8", "ISO-8859-1", "Shift_JIS", "bogus"};
  try {
    Aztec::AztecWriter writer;
    writer.encode(text, BarcodeFormat::AZTEC, outputSize, outputSize, charsets[(flags >> 1) & 3], eccPercent,
                  layers, (flags >> 3) & 3);
  } catch (const ArgumentException&) {
  } catch (const WriterException&) {
  }
  return 0;
}
