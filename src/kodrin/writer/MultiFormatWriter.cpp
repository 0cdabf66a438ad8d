// Dispatch through the process-wide format table (writer/SymbologyWriters.h).
#include "kodrin/writer/MultiFormatWriter.h"

#include "kodrin/core/Errors.h"
#include "kodrin/writer/SymbologyWriters.h"

namespace Kodrin {

// No writer is cached: a new one comes from the format table on each call, or nullptr when no
// symbology writes the format.
std::unique_ptr<Writer> MultiFormatWriter::createWriter(BarcodeFormat format) {
  return SymbologyWriters::make(format);
}

const std::vector<BarcodeFormat>& MultiFormatWriter::SupportedWriters() {
  return SymbologyWriters::formats();
}

BitMatrix MultiFormatWriter::encode(const std::string& contents, BarcodeFormat format, int width, int height,
                                    const EncodeHints* hints) {
  auto writer = createWriter(format);
  // A format without a writer fails here with its name in the message, rather than reaching the
  // writer call through a null pointer.
  if (!writer) throw ArgumentException("No encoder available for format " + toString(format));
  return writer->encode(contents, format, width, height, hints);
}

}  // namespace Kodrin
