// UPCAWriter: a UPC-A symbol is the EAN-13 symbol of its twelve digits behind a leading 0.
#pragma once

#include "kodrin/oned/EAN13Writer.h"
#include "kodrin/writer/Writer.h"

namespace Kodrin::OneD {

class UPCAWriter : public Writer {
 public:
  using Writer::encode;

  // ArgumentException "Can only encode UPC-A, but got <format>" and "Requested contents should be
  // 11 or 12 digits long, but got <n>"; the EAN-13 writer's errors pass through (a wrong twelfth
  // digit fails with "Contents do not pass checksum").
  BitMatrix encode(const std::string& contents, BarcodeFormat format, int width, int height,
                   const EncodeHints* hints) override;

 private:
  EAN13Writer subWriter;
};

}  // namespace Kodrin::OneD
