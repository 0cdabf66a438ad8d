// Systematic Reed-Solomon encoding over a GenericGF, with a cache of generator polynomials.
// An encoder grows its cache on use and is not meant to be shared between threads.
#pragma once

#include <span>
#include <vector>

#include "kodrin/common/reedsolomon/GenericGF.h"

namespace Kodrin::Common::ReedSolomon {

class ReedSolomonEncoder {
 public:
  // The field must outlive the encoder.
  explicit ReedSolomonEncoder(const GenericGF& field);

  // `toEncode` holds the data in front and receives `ecBytes` check words in its last entries.
  // ArgumentException: "No error correction bytes" (ecBytes <= 0), "No data bytes provided"
  // (nothing left for data), "Too many error correction bytes for this field" (more than
  // Size() - 1), "Data value lies outside the field" (a data entry not in 0 .. Size() - 1).
  void encode(std::span<int> toEncode, int ecBytes);

  // g_d(x) = Π_{i<d} (x - α^(i+b)); ArgumentException for a degree outside 0 .. Size() - 1.
  const GenericGFPoly& buildGenerator(int degree);

 private:
  const GenericGF* field_;
  std::vector<GenericGFPoly> cachedGenerators_;
};

}  // namespace Kodrin::Common::ReedSolomon
