// Test helper: GF(2^m) multiplication by shift and reduce, a reference that shares nothing with
// the field tables under test.
#pragma once

namespace Kodrin::Testing {

inline int slowGaloisMultiply(int a, int b, int primitive, int size) {
  int result = 0;
  for (; b != 0; b >>= 1) {
    if (b & 1) result ^= a;
    a <<= 1;
    if (a >= size) a ^= primitive;
  }
  return result;
}

}  // namespace Kodrin::Testing
