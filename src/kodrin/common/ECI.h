// An Extended Channel Interpretation: the assignment number a symbol announces before data
// that is to be read in a particular way (for the values handled here, a character set).
#pragma once

#include <memory>

namespace Kodrin::Common {

class ECI {
 public:
  virtual ~ECI() = default;
  int Value() const noexcept { return value_; }

  // The interpretation for `value`: ArgumentException "Bad ECI value: <value>" outside
  // 0 .. 999999; nullptr for 900 and above and for values without a character set.
  static std::shared_ptr<const ECI> getECIByValue(int value);

 protected:
  explicit ECI(int value) noexcept : value_(value) {}

 private:
  int value_;
};

}  // namespace Kodrin::Common
