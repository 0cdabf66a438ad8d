// Format information decoding with up to three bit errors in either copy.
#include "kodrin/qrcode/decoder/FormatInformation.h"

#include <climits>

namespace Kodrin::QrCode::Internal {

const std::array<std::array<int, 2>, 32> FORMAT_INFO_DECODE_LOOKUP = {{
    {0x5412, 0x00}, {0x5125, 0x01}, {0x5E7C, 0x02}, {0x5B4B, 0x03}, {0x45F9, 0x04}, {0x40CE, 0x05},
    {0x4F97, 0x06}, {0x4AA0, 0x07}, {0x77C4, 0x08}, {0x72F3, 0x09}, {0x7DAA, 0x0A}, {0x789D, 0x0B},
    {0x662F, 0x0C}, {0x6318, 0x0D}, {0x6C41, 0x0E}, {0x6976, 0x0F}, {0x1689, 0x10}, {0x13BE, 0x11},
    {0x1CE7, 0x12}, {0x19D0, 0x13}, {0x0762, 0x14}, {0x0255, 0x15}, {0x0D0C, 0x16}, {0x083B, 0x17},
    {0x355F, 0x18}, {0x3068, 0x19}, {0x3F31, 0x1A}, {0x3A06, 0x1B}, {0x24B4, 0x1C}, {0x2183, 0x1D},
    {0x2EDA, 0x1E}, {0x2BED, 0x1F},
}};

namespace {
// Bits set in each value of a half byte.
constexpr std::array<int, 16> BITS_SET_IN_HALF_BYTE = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
}  // namespace

// Bits 3-4 give the level and bits 0-2 the mask. For example, 0x0D (01101) gives forBits(1) and
// mask 5.
FormatInformation::FormatInformation(int formatInfo)
    : ecLevel_(Internal::ErrorCorrectionLevel::forBits((formatInfo >> 3) & 0x03)),
      dataMask_(static_cast<std::uint8_t>(formatInfo & 0x07)) {}

int FormatInformation::numBitsDiffering(int a, int b) noexcept {
  // The unsigned cast makes the right shifts logical. All eight nibbles of 32 bits are counted.
  // For example, a = 0x5 and b = 0x3 give v = 0x6, which counts 2.
  auto v = static_cast<std::uint32_t>(a ^ b);
  int count = 0;
  for (int shift = 0; shift < 32; shift += 4) count += BITS_SET_IN_HALF_BYTE[(v >> shift) & 0x0F];
  return count;
}

std::optional<FormatInformation> FormatInformation::decodeFormatInformation(int maskedFormatInfo1,
                                                                            int maskedFormatInfo2) {
  // The words are tried as read first.
  if (auto formatInfo = doDecodeFormatInformation(maskedFormatInfo1, maskedFormatInfo2)) return formatInfo;
  // Some encoders leave the format word unmasked; try the words as they would be after masking.
  return doDecodeFormatInformation(maskedFormatInfo1 ^ FORMAT_INFO_MASK_QR,
                                   maskedFormatInfo2 ^ FORMAT_INFO_MASK_QR);
}

std::optional<FormatInformation> FormatInformation::doDecodeFormatInformation(int maskedFormatInfo1,
                                                                              int maskedFormatInfo2) {
  // Starting at INT_MAX means the first entry is always recorded.
  int bestDifference = INT_MAX;
  int bestFormatInfo = 0;
  for (const auto& [target, value] : FORMAT_INFO_DECODE_LOOKUP) {
    // An exact match of either copy returns at once, before any closer-looking entry later in the
    // table is considered.
    if (target == maskedFormatInfo1 || target == maskedFormatInfo2) return FormatInformation(value);
    int bitsDifference = numBitsDiffering(maskedFormatInfo1, target);
    // The strict comparison keeps the earliest table entry on a tie. For each entry, copy 1 is
    // tested before copy 2.
    if (bitsDifference < bestDifference) {
      bestFormatInfo = value;
      bestDifference = bitsDifference;
    }
    // Identical copies are compared only once.
    if (maskedFormatInfo1 != maskedFormatInfo2) {
      bitsDifference = numBitsDiffering(maskedFormatInfo2, target);
      if (bitsDifference < bestDifference) {
        bestFormatInfo = value;
        bestDifference = bitsDifference;
      }
    }
  }
  // The words are at least 7 bits apart, so up to 3 errors are corrected unambiguously.
  if (bestDifference <= 3) return FormatInformation(bestFormatInfo);
  // A best distance of 4 or more fails here; decodeFormatInformation then retries with the
  // unmasked words.
  return std::nullopt;
}

}  // namespace Kodrin::QrCode::Internal
