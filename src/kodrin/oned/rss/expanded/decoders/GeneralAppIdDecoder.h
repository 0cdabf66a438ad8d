// GeneralAppIdDecoder: the general-purpose field of an RSS Expanded payload — runs of digit
// pairs, alphanumerics and ISO/IEC 646 characters with latches between them and FNC1 ending each
// variable-length field.
#pragma once

#include <optional>
#include <string>

#include "kodrin/core/BitArray.h"
#include "kodrin/oned/rss/expanded/decoders/DecodedObjects.h"

namespace Kodrin::OneD::RSS::Expanded::Decoders {

class GeneralAppIdDecoder {
 public:
  // `information` must outlive the decoder.
  explicit GeneralAppIdDecoder(const BitArray& information) noexcept : information_(&information) {}

  // Appends to `buff` the AIs of the general-purpose field from `initialPosition` to the end
  // and returns the whole text. FormatException on a digit pair that cannot be.
  std::string decodeAllCodes(std::string buff, int initialPosition);
  // One field: from `pos`, after the digit carried over from the previous field if any.
  DecodedInformation decodeGeneralPurposeField(int pos, std::optional<int> remaining);

  // The `bits` bits from `pos`, most significant first. IndexOutOfRangeException past the end.
  int extractNumericValueFromBitArray(int pos, int bits) const;
  static int extractNumericValueFromBitArray(const BitArray& information, int pos, int bits);

 private:
  std::optional<DecodedInformation> parseBlocks();
  BlockParsedResult parseNumericBlock();
  BlockParsedResult parseIsoIec646Block();
  BlockParsedResult parseAlphaBlock();

  bool isStillNumeric(int pos) const;
  DecodedNumeric decodeNumeric(int pos) const;
  bool isStillIsoIec646(int pos) const;
  DecodedChar decodeIsoIec646(int pos) const;
  bool isStillAlpha(int pos) const;
  DecodedChar decodeAlphanumeric(int pos) const;
  bool isAlphaTo646ToAlphaLatch(int pos) const;
  bool isAlphaOr646ToNumericLatch(int pos) const;
  bool isNumericToAlphaNumericLatch(int pos) const;
  int size() const noexcept { return information_->Size(); }

  const BitArray* information_;
  CurrentParsingState current_;
  std::string buffer_;
};

}  // namespace Kodrin::OneD::RSS::Expanded::Decoders
