// The shared error-correction level instances and their lookups.
#include "kodrin/core/ErrorCorrectionLevel.h"

#include <array>

#include "kodrin/core/Errors.h"

namespace Kodrin::QrCode::Internal {

// Each level stores its ordinal, which is its place in L, M, Q, H order, and its 2-bit format
// value. The two orders differ: L has ordinal 0 but bits 0x01, and M has ordinal 1 but bits 0x00.
const std::shared_ptr<const ErrorCorrectionLevel> ErrorCorrectionLevel::L =
    std::make_shared<const ErrorCorrectionLevel>(0, 0x01, "L");
const std::shared_ptr<const ErrorCorrectionLevel> ErrorCorrectionLevel::M =
    std::make_shared<const ErrorCorrectionLevel>(1, 0x00, "M");
const std::shared_ptr<const ErrorCorrectionLevel> ErrorCorrectionLevel::Q =
    std::make_shared<const ErrorCorrectionLevel>(2, 0x03, "Q");
const std::shared_ptr<const ErrorCorrectionLevel> ErrorCorrectionLevel::H =
    std::make_shared<const ErrorCorrectionLevel>(3, 0x02, "H");

// Returns a reference to one of the four static pointers, so every caller shares the same
// instance. For example, bits 2 selects the third table entry, H.
const std::shared_ptr<const ErrorCorrectionLevel>& ErrorCorrectionLevel::forBits(int bits) {
  // Indexed by the format field value: 00 = M, 01 = L, 10 = H, 11 = Q.
  static const std::array<const std::shared_ptr<const ErrorCorrectionLevel>*, 4> FOR_BITS = {&M, &L, &H, &Q};
  if (bits < 0 || bits >= static_cast<int>(FOR_BITS.size())) throw ArgumentException();
  return *FOR_BITS[static_cast<std::size_t>(bits)];
}

const std::shared_ptr<const ErrorCorrectionLevel>& ErrorCorrectionLevel::forOrdinal(int ordinal) {
  static const std::array<const std::shared_ptr<const ErrorCorrectionLevel>*, 4> BY_ORDINAL = {&L, &M, &Q,
                                                                                               &H};
  // The table follows the ordinal each instance was built with, so forOrdinal(level->Ordinal())
  // gives back that same instance.
  if (ordinal < 0 || ordinal >= static_cast<int>(BY_ORDINAL.size())) throw ArgumentException();
  return *BY_ORDINAL[static_cast<std::size_t>(ordinal)];
}

}  // namespace Kodrin::QrCode::Internal
