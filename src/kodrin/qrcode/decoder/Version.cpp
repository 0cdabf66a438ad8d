// The version table of ISO/IEC 18004 and the version information decoding.
#include "kodrin/qrcode/decoder/Version.h"

#include <bit>
#include <climits>

#include "kodrin/core/Errors.h"

namespace Kodrin::QrCode::Internal {

// ISO/IEC 18004, version information bit streams (BCH(18,6) with generator 0x1F25), versions 7-40.
const std::array<int, 34> VERSION_DECODE_INFO = {
    0x07C94, 0x085BC, 0x09A99, 0x0A4D3, 0x0BBF6, 0x0C762, 0x0D847, 0x0E60D, 0x0F928,
    0x10B78, 0x1145D, 0x12A17, 0x13532, 0x149A6, 0x15683, 0x168C9, 0x177EC, 0x18EC4,
    0x191E1, 0x1AFAB, 0x1B08E, 0x1CC1A, 0x1D33F, 0x1ED75, 0x1F250, 0x209D5, 0x216F0,
    0x228BA, 0x2379F, 0x24B0B, 0x2542E, 0x26A64, 0x27541, 0x28C69};

// Adds the block counts of the one or two groups. For version 5 level Q, ECB(2, 15) and ECB(2, 16)
// give 4 blocks, so TotalECCodewords is 18 * 4 = 72.
int Version::ECBlocks::NumBlocks() const noexcept {
  int total = 0;
  for (const ECB& b : ecBlocks_) total += b.Count();
  return total;
}

// The four ECBlocks arrive in level order L, M, Q, H, and getECBlocksForLevel indexes them by
// level ordinal, so the order of this array is part of the contract.
Version::Version(int versionNumber, std::vector<int> alignmentPatternCenters,
                 std::array<ECBlocks, 4> ecBlocks)
    : versionNumber_(versionNumber),
      alignmentPatternCenters_(std::move(alignmentPatternCenters)),
      ecBlocks_(std::move(ecBlocks)),
      totalCodewords_(0) {
  // Every level partitions the same codewords; the first level's blocks give the total.
  const ECBlocks& first = ecBlocks_[0];
  // The loop reads the member ecBlocks_ because the parameter has already been moved from. Each
  // group adds count * (data + check) codewords. Version 1 level L gives 1 * (19 + 7) = 26.
  // Version 5 level L gives 1 * (108 + 26) = 134, the same as level Q's 2 * (15 + 18) + 2 * (16 +
  // 18).
  for (const ECB& b : first.getECBlocks())
    totalCodewords_ += b.Count() * (b.DataCodewords() + first.ECCodewordsPerBlock());
}

namespace {

// ISO/IEC 18004: row/column coordinates of the alignment pattern centres (Annex E) and the
// error-correction characteristics (Table 9): per level L, M, Q, H the check codewords per
// block and the groups of (number of blocks, data codewords per block).
std::vector<Version> buildVersions() {
  using ECB = Version::ECB;
  using ECBlocks = Version::ECBlocks;
  // Packs the four levels in the order L, M, Q, H that getECBlocksForLevel indexes by ordinal.
  // Each ECBlocks is its check codewords per block followed by its (count, data codewords) groups.
  auto V = [](int number, std::vector<int> centers, ECBlocks l, ECBlocks m, ECBlocks q, ECBlocks h) {
    return Version(number, std::move(centers), {std::move(l), std::move(m), std::move(q), std::move(h)});
  };
  // Entries run from version 1 to 40 in order, so entry n - 1 is version n, which
  // getVersionForNumber relies on. Version 1 has no alignment centres. Each centre list serves as
  // both the row and the column coordinates in buildFunctionPattern.
  return {
      V(1, {}, ECBlocks(7, {ECB(1, 19)}), ECBlocks(10, {ECB(1, 16)}), ECBlocks(13, {ECB(1, 13)}),
        ECBlocks(17, {ECB(1, 9)})),
      V(2, {6, 18}, ECBlocks(10, {ECB(1, 34)}), ECBlocks(16, {ECB(1, 28)}), ECBlocks(22, {ECB(1, 22)}),
        ECBlocks(28, {ECB(1, 16)})),
      V(3, {6, 22}, ECBlocks(15, {ECB(1, 55)}), ECBlocks(26, {ECB(1, 44)}), ECBlocks(18, {ECB(2, 17)}),
        ECBlocks(22, {ECB(2, 13)})),
      V(4, {6, 26}, ECBlocks(20, {ECB(1, 80)}), ECBlocks(18, {ECB(2, 32)}), ECBlocks(26, {ECB(2, 24)}),
        ECBlocks(16, {ECB(4, 9)})),
      V(5, {6, 30}, ECBlocks(26, {ECB(1, 108)}), ECBlocks(24, {ECB(2, 43)}),
        ECBlocks(18, {ECB(2, 15), ECB(2, 16)}), ECBlocks(22, {ECB(2, 11), ECB(2, 12)})),
      V(6, {6, 34}, ECBlocks(18, {ECB(2, 68)}), ECBlocks(16, {ECB(4, 27)}), ECBlocks(24, {ECB(4, 19)}),
        ECBlocks(28, {ECB(4, 15)})),
      V(7, {6, 22, 38}, ECBlocks(20, {ECB(2, 78)}), ECBlocks(18, {ECB(4, 31)}),
        ECBlocks(18, {ECB(2, 14), ECB(4, 15)}), ECBlocks(26, {ECB(4, 13), ECB(1, 14)})),
      V(8, {6, 24, 42}, ECBlocks(24, {ECB(2, 97)}), ECBlocks(22, {ECB(2, 38), ECB(2, 39)}),
        ECBlocks(22, {ECB(4, 18), ECB(2, 19)}), ECBlocks(26, {ECB(4, 14), ECB(2, 15)})),
      V(9, {6, 26, 46}, ECBlocks(30, {ECB(2, 116)}), ECBlocks(22, {ECB(3, 36), ECB(2, 37)}),
        ECBlocks(20, {ECB(4, 16), ECB(4, 17)}), ECBlocks(24, {ECB(4, 12), ECB(4, 13)})),
      V(10, {6, 28, 50}, ECBlocks(18, {ECB(2, 68), ECB(2, 69)}), ECBlocks(26, {ECB(4, 43), ECB(1, 44)}),
        ECBlocks(24, {ECB(6, 19), ECB(2, 20)}), ECBlocks(28, {ECB(6, 15), ECB(2, 16)})),
      V(11, {6, 30, 54}, ECBlocks(20, {ECB(4, 81)}), ECBlocks(30, {ECB(1, 50), ECB(4, 51)}),
        ECBlocks(28, {ECB(4, 22), ECB(4, 23)}), ECBlocks(24, {ECB(3, 12), ECB(8, 13)})),
      V(12, {6, 32, 58}, ECBlocks(24, {ECB(2, 92), ECB(2, 93)}), ECBlocks(22, {ECB(6, 36), ECB(2, 37)}),
        ECBlocks(26, {ECB(4, 20), ECB(6, 21)}), ECBlocks(28, {ECB(7, 14), ECB(4, 15)})),
      V(13, {6, 34, 62}, ECBlocks(26, {ECB(4, 107)}), ECBlocks(22, {ECB(8, 37), ECB(1, 38)}),
        ECBlocks(24, {ECB(8, 20), ECB(4, 21)}), ECBlocks(22, {ECB(12, 11), ECB(4, 12)})),
      V(14, {6, 26, 46, 66}, ECBlocks(30, {ECB(3, 115), ECB(1, 116)}), ECBlocks(24, {ECB(4, 40), ECB(5, 41)}),
        ECBlocks(20, {ECB(11, 16), ECB(5, 17)}), ECBlocks(24, {ECB(11, 12), ECB(5, 13)})),
      V(15, {6, 26, 48, 70}, ECBlocks(22, {ECB(5, 87), ECB(1, 88)}), ECBlocks(24, {ECB(5, 41), ECB(5, 42)}),
        ECBlocks(30, {ECB(5, 24), ECB(7, 25)}), ECBlocks(24, {ECB(11, 12), ECB(7, 13)})),
      V(16, {6, 26, 50, 74}, ECBlocks(24, {ECB(5, 98), ECB(1, 99)}), ECBlocks(28, {ECB(7, 45), ECB(3, 46)}),
        ECBlocks(24, {ECB(15, 19), ECB(2, 20)}), ECBlocks(30, {ECB(3, 15), ECB(13, 16)})),
      V(17, {6, 30, 54, 78}, ECBlocks(28, {ECB(1, 107), ECB(5, 108)}),
        ECBlocks(28, {ECB(10, 46), ECB(1, 47)}), ECBlocks(28, {ECB(1, 22), ECB(15, 23)}),
        ECBlocks(28, {ECB(2, 14), ECB(17, 15)})),
      V(18, {6, 30, 56, 82}, ECBlocks(30, {ECB(5, 120), ECB(1, 121)}), ECBlocks(26, {ECB(9, 43), ECB(4, 44)}),
        ECBlocks(28, {ECB(17, 22), ECB(1, 23)}), ECBlocks(28, {ECB(2, 14), ECB(19, 15)})),
      V(19, {6, 30, 58, 86}, ECBlocks(28, {ECB(3, 113), ECB(4, 114)}),
        ECBlocks(26, {ECB(3, 44), ECB(11, 45)}), ECBlocks(26, {ECB(17, 21), ECB(4, 22)}),
        ECBlocks(26, {ECB(9, 13), ECB(16, 14)})),
      V(20, {6, 34, 62, 90}, ECBlocks(28, {ECB(3, 107), ECB(5, 108)}),
        ECBlocks(26, {ECB(3, 41), ECB(13, 42)}), ECBlocks(30, {ECB(15, 24), ECB(5, 25)}),
        ECBlocks(28, {ECB(15, 15), ECB(10, 16)})),
      V(21, {6, 28, 50, 72, 94}, ECBlocks(28, {ECB(4, 116), ECB(4, 117)}), ECBlocks(26, {ECB(17, 42)}),
        ECBlocks(28, {ECB(17, 22), ECB(6, 23)}), ECBlocks(30, {ECB(19, 16), ECB(6, 17)})),
      V(22, {6, 26, 50, 74, 98}, ECBlocks(28, {ECB(2, 111), ECB(7, 112)}), ECBlocks(28, {ECB(17, 46)}),
        ECBlocks(30, {ECB(7, 24), ECB(16, 25)}), ECBlocks(24, {ECB(34, 13)})),
      V(23, {6, 30, 54, 78, 102}, ECBlocks(30, {ECB(4, 121), ECB(5, 122)}),
        ECBlocks(28, {ECB(4, 47), ECB(14, 48)}), ECBlocks(30, {ECB(11, 24), ECB(14, 25)}),
        ECBlocks(30, {ECB(16, 15), ECB(14, 16)})),
      V(24, {6, 28, 54, 80, 106}, ECBlocks(30, {ECB(6, 117), ECB(4, 118)}),
        ECBlocks(28, {ECB(6, 45), ECB(14, 46)}), ECBlocks(30, {ECB(11, 24), ECB(16, 25)}),
        ECBlocks(30, {ECB(30, 16), ECB(2, 17)})),
      V(25, {6, 32, 58, 84, 110}, ECBlocks(26, {ECB(8, 106), ECB(4, 107)}),
        ECBlocks(28, {ECB(8, 47), ECB(13, 48)}), ECBlocks(30, {ECB(7, 24), ECB(22, 25)}),
        ECBlocks(30, {ECB(22, 15), ECB(13, 16)})),
      V(26, {6, 30, 58, 86, 114}, ECBlocks(28, {ECB(10, 114), ECB(2, 115)}),
        ECBlocks(28, {ECB(19, 46), ECB(4, 47)}), ECBlocks(28, {ECB(28, 22), ECB(6, 23)}),
        ECBlocks(30, {ECB(33, 16), ECB(4, 17)})),
      V(27, {6, 34, 62, 90, 118}, ECBlocks(30, {ECB(8, 122), ECB(4, 123)}),
        ECBlocks(28, {ECB(22, 45), ECB(3, 46)}), ECBlocks(30, {ECB(8, 23), ECB(26, 24)}),
        ECBlocks(30, {ECB(12, 15), ECB(28, 16)})),
      V(28, {6, 26, 50, 74, 98, 122}, ECBlocks(30, {ECB(3, 117), ECB(10, 118)}),
        ECBlocks(28, {ECB(3, 45), ECB(23, 46)}), ECBlocks(30, {ECB(4, 24), ECB(31, 25)}),
        ECBlocks(30, {ECB(11, 15), ECB(31, 16)})),
      V(29, {6, 30, 54, 78, 102, 126}, ECBlocks(30, {ECB(7, 116), ECB(7, 117)}),
        ECBlocks(28, {ECB(21, 45), ECB(7, 46)}), ECBlocks(30, {ECB(1, 23), ECB(37, 24)}),
        ECBlocks(30, {ECB(19, 15), ECB(26, 16)})),
      V(30, {6, 26, 52, 78, 104, 130}, ECBlocks(30, {ECB(5, 115), ECB(10, 116)}),
        ECBlocks(28, {ECB(19, 47), ECB(10, 48)}), ECBlocks(30, {ECB(15, 24), ECB(25, 25)}),
        ECBlocks(30, {ECB(23, 15), ECB(25, 16)})),
      V(31, {6, 30, 56, 82, 108, 134}, ECBlocks(30, {ECB(13, 115), ECB(3, 116)}),
        ECBlocks(28, {ECB(2, 46), ECB(29, 47)}), ECBlocks(30, {ECB(42, 24), ECB(1, 25)}),
        ECBlocks(30, {ECB(23, 15), ECB(28, 16)})),
      V(32, {6, 34, 60, 86, 112, 138}, ECBlocks(30, {ECB(17, 115)}), ECBlocks(28, {ECB(10, 46), ECB(23, 47)}),
        ECBlocks(30, {ECB(10, 24), ECB(35, 25)}), ECBlocks(30, {ECB(19, 15), ECB(35, 16)})),
      V(33, {6, 30, 58, 86, 114, 142}, ECBlocks(30, {ECB(17, 115), ECB(1, 116)}),
        ECBlocks(28, {ECB(14, 46), ECB(21, 47)}), ECBlocks(30, {ECB(29, 24), ECB(19, 25)}),
        ECBlocks(30, {ECB(11, 15), ECB(46, 16)})),
      V(34, {6, 34, 62, 90, 118, 146}, ECBlocks(30, {ECB(13, 115), ECB(6, 116)}),
        ECBlocks(28, {ECB(14, 46), ECB(23, 47)}), ECBlocks(30, {ECB(44, 24), ECB(7, 25)}),
        ECBlocks(30, {ECB(59, 16), ECB(1, 17)})),
      V(35, {6, 30, 54, 78, 102, 126, 150}, ECBlocks(30, {ECB(12, 121), ECB(7, 122)}),
        ECBlocks(28, {ECB(12, 47), ECB(26, 48)}), ECBlocks(30, {ECB(39, 24), ECB(14, 25)}),
        ECBlocks(30, {ECB(22, 15), ECB(41, 16)})),
      V(36, {6, 24, 50, 76, 102, 128, 154}, ECBlocks(30, {ECB(6, 121), ECB(14, 122)}),
        ECBlocks(28, {ECB(6, 47), ECB(34, 48)}), ECBlocks(30, {ECB(46, 24), ECB(10, 25)}),
        ECBlocks(30, {ECB(2, 15), ECB(64, 16)})),
      V(37, {6, 28, 54, 80, 106, 132, 158}, ECBlocks(30, {ECB(17, 122), ECB(4, 123)}),
        ECBlocks(28, {ECB(29, 46), ECB(14, 47)}), ECBlocks(30, {ECB(49, 24), ECB(10, 25)}),
        ECBlocks(30, {ECB(24, 15), ECB(46, 16)})),
      V(38, {6, 32, 58, 84, 110, 136, 162}, ECBlocks(30, {ECB(4, 122), ECB(18, 123)}),
        ECBlocks(28, {ECB(13, 46), ECB(32, 47)}), ECBlocks(30, {ECB(48, 24), ECB(14, 25)}),
        ECBlocks(30, {ECB(42, 15), ECB(32, 16)})),
      V(39, {6, 26, 54, 82, 110, 138, 166}, ECBlocks(30, {ECB(20, 117), ECB(4, 118)}),
        ECBlocks(28, {ECB(40, 47), ECB(7, 48)}), ECBlocks(30, {ECB(43, 24), ECB(22, 25)}),
        ECBlocks(30, {ECB(10, 15), ECB(67, 16)})),
      V(40, {6, 30, 58, 86, 114, 142, 170}, ECBlocks(30, {ECB(19, 118), ECB(6, 119)}),
        ECBlocks(28, {ECB(18, 47), ECB(31, 48)}), ECBlocks(30, {ECB(34, 24), ECB(34, 25)}),
        ECBlocks(30, {ECB(20, 15), ECB(61, 16)}))};
}

// A function-local static, built on the first call and shared by all later ones. C++ runs its
// initialisation once even with concurrent first calls, and the returned reference stays valid for
// the rest of the program.
const std::vector<Version>& versions() {
  static const std::vector<Version> VERSIONS = buildVersions();
  return VERSIONS;
}

}  // namespace

const Version& Version::getVersionForNumber(int versionNumber) {
  // Checked before indexing because the table holds exactly 40 entries, and index versionNumber -
  // 1 would otherwise fall outside it.
  if (versionNumber < 1 || versionNumber > 40) throw ArgumentException();
  return versions()[static_cast<std::size_t>(versionNumber - 1)];
}

const Version* Version::getProvisionalVersionForDimension(int dimension) {
  // Every version's size 17 + 4v leaves remainder 1 modulo 4. Any other remainder cannot be a
  // version, including the negative remainders C++ gives for negative dimensions.
  if (dimension % 4 != 1) return nullptr;
  // For example, 25 gives (25 - 17) / 4 = 2 and 177 gives 40, while 17 gives 0 and 181 gives 41.
  int number = (dimension - 17) / 4;
  // Rejects results such as 0, 41 or negative numbers here, so this function returns nullptr where
  // getVersionForNumber would throw.
  if (number < 1 || number > 40) return nullptr;
  return &getVersionForNumber(number);
}

// Picks the table word nearest versionBits by Hamming distance. Only versions 7 to 40 carry
// version information, so index i maps to version i + 7.
const Version* Version::decodeVersionInformation(int versionBits) {
  int bestDifference = INT_MAX;
  int bestVersion = 0;
  for (std::size_t i = 0; i < VERSION_DECODE_INFO.size(); ++i) {
    int target = VERSION_DECODE_INFO[i];
    // An exact match returns at once without scanning the rest of the table.
    if (target == versionBits) return &getVersionForNumber(static_cast<int>(i) + 7);
    // XOR leaves a 1 in each differing bit position and popcount counts them. The cast is needed
    // because std::popcount accepts only unsigned types.
    int bitsDifference = std::popcount(static_cast<unsigned>(versionBits ^ target));
    // Strict less-than keeps the earlier, lower version when two words are equally distant.
    if (bitsDifference < bestDifference) {
      bestVersion = static_cast<int>(i) + 7;
      bestDifference = bitsDifference;
    }
  }
  // Up to three bit errors are corrected; the words are at least eight bits apart.
  if (bestDifference <= 3) return &getVersionForNumber(bestVersion);
  // Reached when every word differs in four or more bits, so callers must handle nullptr.
  return nullptr;
}

// std::array::at throws std::out_of_range for an ordinal outside 0 to 3 instead of reading past
// the four levels.
const Version::ECBlocks& Version::getECBlocksForLevel(const ErrorCorrectionLevel& level) const {
  return ecBlocks_.at(static_cast<std::size_t>(level.Ordinal()));
}

BitMatrix Version::buildFunctionPattern() const {
  int dimension = DimensionForVersion();
  // The matrix is dimension by dimension, e.g. 21 for version 1 and 177 for version 40; the sizes
  // traced below use version 1 unless noted.
  BitMatrix bitMatrix(dimension);

  // Finder patterns with their separators and format areas: top-left, top-right, bottom-left.
  bitMatrix.setRegion(0, 0, 9, 9);
  // Eight wide from dimension - 8 and nine tall from 0, so for version 1 it spans 13 to 20 across
  // and 0 to 8 down.
  bitMatrix.setRegion(dimension - 8, 0, 8, 9);
  // The top-right area turned on its side: nine wide from 0 and eight tall from dimension - 8,
  // which for version 1 is 13 to 20 down.
  bitMatrix.setRegion(0, dimension - 8, 9, 8);

  // Alignment patterns, except where they would overlap the three finder patterns.
  std::size_t max = alignmentPatternCenters_.size();
  // Every pair of listed centres is a candidate position. Version 2 with {6, 18} gives four pairs,
  // three of which lie on finders, leaving only (18, 18). Version 7 with {6, 22, 38} gives nine
  // pairs, leaving six.
  for (std::size_t x = 0; x < max; ++x) {
    // A 5 by 5 alignment pattern spans its centre plus or minus 2, so its region starts 2 before
    // the centre.
    int i = alignmentPatternCenters_[x] - 2;
    for (std::size_t y = 0; y < max; ++y) {
      // The pairs (first, first), (first, last) and (last, first) sit on the three finder
      // patterns. The (last, last) corner has no finder and keeps its alignment pattern.
      if ((x == 0 && (y == 0 || y == max - 1)) || (x == max - 1 && y == 0)) continue;
      bitMatrix.setRegion(alignmentPatternCenters_[y] - 2, i, 5, 5);
    }
  }

  // Timing patterns: column 6 and row 6 between the finders.
  bitMatrix.setRegion(6, 9, 1, dimension - 17);
  // The same strip turned across, covering 9 to dimension - 9.
  bitMatrix.setRegion(9, 6, dimension - 17, 1);

  // Only versions 7 and up have the version words that decodeVersionInformation matches, so
  // smaller symbols mark no version areas.
  if (versionNumber_ > 6) {
    // Version areas beside the top-right and bottom-left finders.
    bitMatrix.setRegion(dimension - 11, 0, 3, 6);
    // The transposed block: six wide from 0 and three tall from dimension - 11.
    bitMatrix.setRegion(0, dimension - 11, 6, 3);
  }
  return bitMatrix;
}

}  // namespace Kodrin::QrCode::Internal
