// Aztec symbol geometry shared by the reader and the writer.
#include "kodrin/aztec/AztecLayout.h"

#include "kodrin/core/Errors.h"

namespace Kodrin::Aztec::Internal {

using Common::ReedSolomon::GenericGF;

const GenericGF& fieldForWordSize(int wordSize) {
  switch (wordSize) {
    case 4:
      return GenericGF::AZTEC_PARAM();
    case 6:
      return GenericGF::AZTEC_DATA_6();
    case 8:
      return GenericGF::AZTEC_DATA_8();
    case 10:
      return GenericGF::AZTEC_DATA_10();
    case 12:
      return GenericGF::AZTEC_DATA_12();
    default:
      throw ArgumentException("Unsupported word size " + std::to_string(wordSize));
  }
}

std::vector<int> alignmentMap(bool compact, int layers) {
  const int base = baseMatrixSize(compact, layers);
  std::vector<int> map(static_cast<std::size_t>(base));
  if (compact) {
    for (int i = 0; i < base; i++) map[static_cast<std::size_t>(i)] = i;
    return map;
  }
  // The reference lines run through the centre and every 16 modules out from it: each group of
  // 15 modules from the centre outward is pushed one further out.
  const int origCenter = base / 2;
  const int center = matrixSize(compact, layers) / 2;
  for (int i = 0; i < origCenter; i++) {
    const int newOffset = i + i / 15;
    map[static_cast<std::size_t>(origCenter - i - 1)] = center - newOffset - 1;
    map[static_cast<std::size_t>(origCenter + i)] = center + newOffset + 1;
  }
  return map;
}

}  // namespace Kodrin::Aztec::Internal
