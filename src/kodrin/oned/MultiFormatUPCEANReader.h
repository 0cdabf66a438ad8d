// MultiFormatUPCEANReader: the EAN/UPC readers the hints select, sharing one start-guard search
// per row; an EAN-13 starting with 0 is reported as the UPC-A it is.
#pragma once

#include <memory>
#include <vector>

#include "kodrin/oned/UPCEANReader.h"

namespace Kodrin::OneD {

class MultiFormatUPCEANReader : public OneDReader {
 public:
  explicit MultiFormatUPCEANReader(const DecodeHintsPtr& hints);

  std::shared_ptr<Result> decodeRow(int rowNumber, const BitArray& row, const DecodeHintsPtr& hints) override;
  void reset() override;

  const std::vector<std::unique_ptr<UPCEANReader>>& Readers() const noexcept { return readers_; }

 protected:
  bool screensRowsAndResults() const noexcept override { return true; }

 private:
  std::vector<std::unique_ptr<UPCEANReader>> readers_;
};

}  // namespace Kodrin::OneD
