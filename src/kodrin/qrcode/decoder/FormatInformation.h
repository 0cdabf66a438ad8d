// The 15-bit format information of a QR Code: error-correction level and data mask reference.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "kodrin/core/ErrorCorrectionLevel.h"

namespace Kodrin::QrCode::Internal {

class FormatInformation {
 public:
  static constexpr int FORMAT_INFO_MASK_QR = 0x5412;

  // Decodes the two copies of the format word read from a symbol (each masked with 0x5412):
  // an exact match of either copy wins, otherwise the valid word closest to either copy within
  // 3 bits. Words stored without the mask are tried as well. nullopt when nothing is close enough.
  static std::optional<FormatInformation> decodeFormatInformation(int maskedFormatInfo1,
                                                                  int maskedFormatInfo2);

  // Number of bits in which a and b differ.
  static int numBitsDiffering(int a, int b) noexcept;

  const std::shared_ptr<const Internal::ErrorCorrectionLevel>& ErrorCorrectionLevel() const noexcept {
    return ecLevel_;
  }
  std::uint8_t DataMask() const noexcept { return dataMask_; }

  bool operator==(const FormatInformation& other) const noexcept {
    return ecLevel_->Ordinal() == other.ecLevel_->Ordinal() && dataMask_ == other.dataMask_;
  }
  std::int32_t GetHashCode() const noexcept { return (ecLevel_->Ordinal() << 3) | dataMask_; }

  // From the 5-bit value: level = forBits((value >> 3) & 3), mask = value & 7.
  explicit FormatInformation(int formatInfo);

 private:
  static std::optional<FormatInformation> doDecodeFormatInformation(int maskedFormatInfo1,
                                                                    int maskedFormatInfo2);

  std::shared_ptr<const Internal::ErrorCorrectionLevel> ecLevel_;
  std::uint8_t dataMask_;
};

// ISO/IEC 18004, format information bit sequences (BCH(15,5) with generator 0x537, XOR-ed with
// 0x5412): pairs of (masked 15-bit word, 5-bit data value), values 0 to 31 in order.
extern const std::array<std::array<int, 2>, 32> FORMAT_INFO_DECODE_LOOKUP;

}  // namespace Kodrin::QrCode::Internal
