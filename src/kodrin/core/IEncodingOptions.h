// IEncodingOptions: the options every encoding-options class offers, as typed views of its hints.
#pragma once

#include "kodrin/core/HintMap.h"

namespace Kodrin {

class IEncodingOptions {
 public:
  virtual ~IEncodingOptions() = default;

  // The map the properties read and write; it is what reaches a symbology writer.
  virtual EncodeHints& Hints() noexcept = 0;
  virtual const EncodeHints& Hints() const noexcept = 0;

  // WIDTH, HEIGHT and MARGIN read 0 when absent; writing always stores the value.
  virtual int Width() const = 0;
  virtual void setWidth(int value) = 0;
  virtual int Height() const = 0;
  virtual void setHeight(int value) = 0;
  virtual int Margin() const = 0;
  virtual void setMargin(int value) = 0;
  // PURE_BARCODE reads false when absent; writing false stores false.
  virtual bool PureBarcode() const = 0;
  virtual void setPureBarcode(bool value) = 0;
};

}  // namespace Kodrin
