// The 40 QR Code versions: size, alignment pattern centres and error-correction block structure.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "kodrin/core/BitMatrix.h"
#include "kodrin/core/ErrorCorrectionLevel.h"

namespace Kodrin::QrCode::Internal {

class Version {
 public:
  // One group of equally sized error-correction blocks.
  class ECB {
   public:
    constexpr ECB(int count, int dataCodewords) : count_(count), dataCodewords_(dataCodewords) {}
    int Count() const noexcept { return count_; }
    int DataCodewords() const noexcept { return dataCodewords_; }

   private:
    int count_;
    int dataCodewords_;
  };

  // The block structure of one level: check codewords per block and one or two groups.
  class ECBlocks {
   public:
    ECBlocks(int ecCodewordsPerBlock, std::vector<ECB> ecBlocks)
        : ecCodewordsPerBlock_(ecCodewordsPerBlock), ecBlocks_(std::move(ecBlocks)) {}
    int ECCodewordsPerBlock() const noexcept { return ecCodewordsPerBlock_; }
    int NumBlocks() const noexcept;
    int TotalECCodewords() const noexcept { return ecCodewordsPerBlock_ * NumBlocks(); }
    const std::vector<ECB>& getECBlocks() const noexcept { return ecBlocks_; }

   private:
    int ecCodewordsPerBlock_;
    std::vector<ECB> ecBlocks_;
  };

  // ArgumentException (no message) outside 1..40.
  static const Version& getVersionForNumber(int versionNumber);
  // The version of a dimension 17 + 4v, or nullptr when the dimension is not of that form or v is
  // outside 1..40.
  static const Version* getProvisionalVersionForDimension(int dimension);
  // The version whose 18-bit version information word is within 3 bits of `versionBits`, else nullptr.
  static const Version* decodeVersionInformation(int versionBits);

  int VersionNumber() const noexcept { return versionNumber_; }
  const std::vector<int>& AlignmentPatternCenters() const noexcept { return alignmentPatternCenters_; }
  int TotalCodewords() const noexcept { return totalCodewords_; }
  int DimensionForVersion() const noexcept { return 17 + 4 * versionNumber_; }
  const ECBlocks& getECBlocksForLevel(const ErrorCorrectionLevel& level) const;

  // The modules of the symbol that carry no data: finder patterns with separators and format
  // areas, alignment patterns, timing patterns and (from version 7) the version areas.
  BitMatrix buildFunctionPattern() const;

  std::string toString() const { return std::to_string(versionNumber_); }

  Version(int versionNumber, std::vector<int> alignmentPatternCenters, std::array<ECBlocks, 4> ecBlocks);

 private:
  int versionNumber_;
  std::vector<int> alignmentPatternCenters_;
  std::array<ECBlocks, 4> ecBlocks_;  // by level ordinal L, M, Q, H
  int totalCodewords_;
};

// The 18-bit version information words of versions 7 to 40 (index k is version k + 7).
extern const std::array<int, 34> VERSION_DECODE_INFO;

}  // namespace Kodrin::QrCode::Internal
