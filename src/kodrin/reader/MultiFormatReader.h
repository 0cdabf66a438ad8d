// MultiFormatReader: builds the ordered list of symbology readers from the hints and tries them in
// turn, moving the reader that succeeded to the front for the next call.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "kodrin/core/BarcodeFormat.h"
#include "kodrin/reader/Reader.h"

namespace Kodrin {

class MultiFormatReader : public Reader {
 public:
  using ReaderList = std::vector<std::shared_ptr<Kodrin::Reader>>;

  // The formats some reader here decodes, in BarcodeFormat order.
  static const std::vector<BarcodeFormat>& SupportedReaders();

  using Reader::decode;
  // Configures with `hints` (nullptr: none), then tries the readers.
  std::shared_ptr<Result> decode(BinaryBitmap& image, const DecodeHintsPtr& hints) override;
  // Reuses the configured list; configures without hints only when there is none yet.
  std::shared_ptr<Result> decodeWithState(BinaryBitmap& image);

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
  // The tries themselves: each reader is reset and asked in list order; a reader that raises a
  // ReaderException counts as having found nothing.
  std::shared_ptr<Result> decodeInternal(BinaryBitmap& image);
  std::optional<ReaderList>& mutableReaders() noexcept { return readers_; }

 private:
  DecodeHintsPtr hints_;
  std::optional<ReaderList> readers_;
};

}  // namespace Kodrin
