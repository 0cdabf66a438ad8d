// QRCodeMultiReader: reads every QR Code on a page at once, and joins the parts of a
// structured-append message.
#pragma once

#include <cstddef>

#include "kodrin/qrcode/QRCodeReader.h"
#include "kodrin/reader/MultipleBarcodeReader.h"

namespace Kodrin::Multi::QrCode {

class QRCodeMultiReader : public Kodrin::QrCode::QRCodeReader, public MultipleBarcodeReader {
 public:
  // At most this many finder-pattern triples are sampled and decoded per image, so that a page of
  // finder-like texture ends in bounded time. The most compact triples go first, and once a
  // symbol is decoded no other triple using one of its patterns is tried, so a page of real
  // symbols spends about one attempt per symbol.
  static constexpr std::size_t MAX_DECODED_TRIPLES = 2048;

  using MultipleBarcodeReader::decodeMultiple;
  using QRCodeReader::decode;
  // Every QR Code read, each once (by position), its parts of structured-append messages in
  // sequence order and, after them, each complete message joined into one more result; nullopt
  // when none. There is no pure-barcode path: PURE_BARCODE only reaches the finder.
  std::optional<Results> decodeMultiple(BinaryBitmap& image, const DecodeHintsPtr& hints) override;

  // The results with structured-append parts ordered and complete messages joined:
  // - results without sequence metadata first, in their order;
  // - then, message by message (parts that share parity and part count, in order of first
  //   appearance), its parts by ascending sequence number, an index met twice only once;
  // - after each message whose every part is present, one QR_CODE result with the texts, raw
  //   bytes and byte segments of the parts joined in sequence order, the points of all parts and
  //   STRUCTURED_APPEND_PARITY. An incomplete message is not joined: its parts stand alone.
  static Results ProcessStructuredAppend(const Results& results);

  // Ascending sequence number (the part index in the high four bits, the count - 1 below).
  static bool SaSequenceSort(const std::shared_ptr<Result>& a, const std::shared_ptr<Result>& b);
};

}  // namespace Kodrin::Multi::QrCode
