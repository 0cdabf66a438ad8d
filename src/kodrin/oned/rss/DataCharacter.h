// One decoded RSS data character: its value and its share of the symbol checksum.
#pragma once

#include <cstdint>

namespace Kodrin::OneD::RSS {

class DataCharacter {
 public:
  DataCharacter(int value, int checksumPortion) noexcept : value_(value), checksumPortion_(checksumPortion) {}

  int Value() const noexcept { return value_; }
  int ChecksumPortion() const noexcept { return checksumPortion_; }

  bool operator==(const DataCharacter& other) const noexcept {
    return value_ == other.value_ && checksumPortion_ == other.checksumPortion_;
  }
  std::int32_t GetHashCode() const noexcept { return value_ ^ checksumPortion_; }

 private:
  int value_;
  int checksumPortion_;
};

}  // namespace Kodrin::OneD::RSS
