// Arithmetic in a Galois field GF(2^m), and the fields the 2D symbologies use.
//
// Elements are ints in [0, Size()). Multiplication and inversion are table look-ups: the tables
// are built once, in the constructor, so a field is immutable and may be shared by any number of
// threads. The predefined fields are function-local statics (thread-safe first-use construction).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kodrin/common/reedsolomon/GenericGFPoly.h"

namespace Kodrin::Common::ReedSolomon {

class GenericGF {
 public:
  // x^12 + x^6 + x^5 + x^3 + 1, 4096 elements, base 1.
  static const GenericGF& AZTEC_DATA_12();
  // x^10 + x^3 + 1, 1024 elements, base 1.
  static const GenericGF& AZTEC_DATA_10();
  // x^6 + x + 1, 64 elements, base 1; also MAXICODE_FIELD_64.
  static const GenericGF& AZTEC_DATA_6();
  // x^4 + x + 1, 16 elements, base 1.
  static const GenericGF& AZTEC_PARAM();
  // x^8 + x^4 + x^3 + x^2 + 1, 256 elements, base 0.
  static const GenericGF& QR_CODE_FIELD_256();
  // x^8 + x^5 + x^3 + x^2 + 1, 256 elements, base 1; also AZTEC_DATA_8.
  static const GenericGF& DATA_MATRIX_FIELD_256();
  static const GenericGF& AZTEC_DATA_8() { return DATA_MATRIX_FIELD_256(); }
  static const GenericGF& MAXICODE_FIELD_64() { return AZTEC_DATA_6(); }

  // `primitive` is the field's primitive polynomial as a bit mask including the x^m term, `size`
  // is 2^m (2 .. 65536) and `generatorBase` the exponent b of the first generator root α^b
  // (0 <= b < size). ArgumentException when the size is not such a power of two, the base lies
  // outside the field, or the polynomial does not generate every non-zero element.
  GenericGF(int primitive, int size, int generatorBase);

  // Polynomials keep a pointer to their field: a field never moves.
  GenericGF(const GenericGF&) = delete;
  GenericGF& operator=(const GenericGF&) = delete;

  // α^a for 0 <= a < Size(); IndexOutOfRangeException otherwise.
  int exp(int a) const;
  // The discrete logarithm of a: ArgumentException for 0, IndexOutOfRangeException outside the field.
  int log(int a) const;
  // The multiplicative inverse: ArithmeticException for 0, IndexOutOfRangeException outside the field.
  int inverse(int a) const;
  // IndexOutOfRangeException when an operand lies outside the field.
  int multiply(int a, int b) const;
  static int addOrSubtract(int a, int b) noexcept { return a ^ b; }

  // coefficient * x^degree: ArgumentException for a negative degree; the zero polynomial for 0.
  GenericGFPoly buildMonomial(int degree, int coefficient) const;

  const GenericGFPoly& Zero() const noexcept { return zero_; }
  const GenericGFPoly& One() const noexcept { return one_; }
  int Size() const noexcept { return size_; }
  int GeneratorBase() const noexcept { return generatorBase_; }
  int Primitive() const noexcept { return primitive_; }

  // "GF(0x<primitive in upper-case hex>,<size>)"
  std::string ToString() const;

  // Unchecked forms for the codec loops, whose operands are already known to lie in the field;
  // expUnchecked accepts 0 <= a < 2 * Size().
  bool contains(int a) const noexcept { return a >= 0 && a < size_; }
  int expUnchecked(int a) const noexcept { return expTable_[static_cast<std::size_t>(a)]; }
  int logUnchecked(int a) const noexcept { return logTable_[static_cast<std::size_t>(a)]; }
  int inverseUnchecked(int a) const noexcept { return expUnchecked(size_ - logUnchecked(a) - 1); }
  int multiplyUnchecked(int a, int b) const noexcept {
    if (a == 0 || b == 0) return 0;
    return expUnchecked(logUnchecked(a) + logUnchecked(b));  // the table runs past size - 1
  }
  // α^(e mod (size - 1)) for any non-negative e.
  int expMod(std::int64_t e) const noexcept { return expUnchecked(static_cast<int>(e % (size_ - 1))); }

 private:
  void checkElement(int a) const;

  // α^i for i = 0 .. 2·size - 1 (the powers repeat with period size - 1), so a sum of two
  // logarithms indexes it without a reduction; exp() exposes the first `size` entries.
  std::vector<int> expTable_;
  std::vector<int> logTable_;
  int size_;
  int primitive_;
  int generatorBase_;
  GenericGFPoly zero_;
  GenericGFPoly one_;
};

}  // namespace Kodrin::Common::ReedSolomon
