// MultiFormatOneDReader: the linear readers the hints select, tried on each row in a fixed order.
#pragma once

#include <memory>
#include <vector>

#include "kodrin/oned/OneDReader.h"

namespace Kodrin::OneD {

class MultiFormatOneDReader : public OneDReader {
 public:
  // Reads POSSIBLE_FORMATS and the per-symbology flags once, here; the list never changes after.
  explicit MultiFormatOneDReader(const DecodeHintsPtr& hints);

  // The first result of the readers in list order. A reader that raises a ReaderException on
  // this row counts as having found nothing, so the others still get their turn.
  std::shared_ptr<Result> decodeRow(int rowNumber, const BitArray& row, const DecodeHintsPtr& hints) override;
  // The row search; where it finds nothing and the hints hold TRY_HARDER, the RSS readers' own
  // pass over rows cut between pixels (RSS::FineRows).
  using OneDReader::decode;
  std::shared_ptr<Result> decode(BinaryBitmap& image, const DecodeHintsPtr& hints) override;
  void reset() override;
  void setQuietZonesMayBeCut(bool mayBeCut) override {
    quietZonesMayBeCut_ = mayBeCut;
    for (const auto& reader : readers_) reader->setQuietZonesMayBeCut(mayBeCut);
  }

  const std::vector<std::unique_ptr<OneDReader>>& Readers() const noexcept { return readers_; }

 protected:
  bool screensRowsAndResults() const noexcept override { return true; }

 private:
  bool quietZonesMayBeCut_ = false;
  std::vector<std::unique_ptr<OneDReader>> readers_;
};

}  // namespace Kodrin::OneD
