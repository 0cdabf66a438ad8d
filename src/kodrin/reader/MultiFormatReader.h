// MultiFormatReader: builds the ordered list of symbology readers from the hints and tries them in
// turn, moving the reader that succeeded to the front for the next call. The learnt order only
// saves time: the result returned is always the one the list's built order gives, so what was
// read before never changes what an image reads as.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "kodrin/core/BarcodeFormat.h"
#include "kodrin/reader/MultipleBarcodeReader.h"
#include "kodrin/reader/Reader.h"

namespace Kodrin {

class MultiFormatReader : public Reader, public Multi::MultipleBarcodeReader {
 public:
  using ReaderList = std::vector<std::shared_ptr<Kodrin::Reader>>;

  // The formats some reader here decodes, in BarcodeFormat order.
  static const std::vector<BarcodeFormat>& SupportedReaders();

  using Reader::decode;
  // Configures with `hints` (nullptr: none), then tries the readers.
  std::shared_ptr<Result> decode(BinaryBitmap& image, const DecodeHintsPtr& hints) override;
  // Reuses the configured list; configures without hints only when there is none yet.
  std::shared_ptr<Result> decodeWithState(BinaryBitmap& image);

  // Configures with `hints`, then gathers every symbol of every reader, in the list's built
  // order: a reader that reads many symbols itself does so (the linear group along its rows, the
  // QR reader through its multi-symbol finder), any other reader is repeated on the strips around
  // what it found. A symbol found by an earlier reader at the same place is kept over a later
  // one's; identical symbols at different places are each kept.
  using Multi::MultipleBarcodeReader::decodeMultiple;
  std::optional<Multi::Results> decodeMultiple(BinaryBitmap& image, const DecodeHintsPtr& hints) override;

  // The configuration step. The very map object is kept, so later changes to it reach the
  // readers. The list is rebuilt when the hints name POSSIBLE_FORMATS (or no list exists yet) and
  // kept, with its learnt order, otherwise. InvalidCastException when POSSIBLE_FORMATS holds
  // anything other than a list of formats.
  void setHints(const DecodeHintsPtr& hints);
  const DecodeHintsPtr& Hints() const noexcept { return hints_; }

  void reset() override;

  // The current list in trial order, nullopt before the first configuration.
  const std::optional<ReaderList>& Readers() const noexcept { return readers_; }

 protected:
  // The tries themselves: each reader is reset and asked in the learnt order; a reader that raises
  // a ReaderException counts as having found nothing. When a reader succeeds, the readers built
  // before it that were not tried yet are tried first, in built order, and the first of them to
  // succeed gives the result instead: a reader moved forward never wins over one the image would
  // have given alone. So each reader is tried at most once per call.
  std::shared_ptr<Result> decodeInternal(BinaryBitmap& image);
  std::optional<ReaderList>& mutableReaders() noexcept { return readers_; }

 private:
  DecodeHintsPtr hints_;
  std::optional<ReaderList> readers_;
  ReaderList builtOrder_;  // the readers of readers_ in the order they were built
};

}  // namespace Kodrin
