// Field tables and the predefined fields of the 2D symbologies.
#include "kodrin/common/reedsolomon/GenericGF.h"

#include <bit>
#include <cstdio>

#include "kodrin/core/Checked.h"
#include "kodrin/core/Errors.h"

namespace Kodrin::Common::ReedSolomon {

// Primitive polynomials from the symbology standards: ISO/IEC 24778 (Aztec), ISO/IEC 18004
// (QR Code), ISO/IEC 16022 (Data Matrix) and ISO/IEC 16023 (MaxiCode).
const GenericGF& GenericGF::AZTEC_DATA_12() {
  // Each field is built once, on the first call, and every later call returns that same object.
  // Every field uses generator base 1 except QR Code, which uses 0.
  static const GenericGF field(0x1069, 4096, 1);
  return field;
}
const GenericGF& GenericGF::AZTEC_DATA_10() {
  static const GenericGF field(0x409, 1024, 1);
  return field;
}
const GenericGF& GenericGF::AZTEC_DATA_6() {
  static const GenericGF field(0x43, 64, 1);
  return field;
}
const GenericGF& GenericGF::AZTEC_PARAM() {
  static const GenericGF field(0x13, 16, 1);
  return field;
}
const GenericGF& GenericGF::QR_CODE_FIELD_256() {
  static const GenericGF field(0x11D, 256, 0);
  return field;
}
const GenericGF& GenericGF::DATA_MATRIX_FIELD_256() {
  static const GenericGF field(0x12D, 256, 1);
  return field;
}

namespace {

// Accepts only powers of two from 2 to 65536. It runs inside the exp-table initializer, so a bad
// size throws before that table is sized from it.
int validatedSize(int size) {
  if (size < 2 || size > 65536 || !std::has_single_bit(static_cast<unsigned>(size)))
    throw ArgumentException("Field size must be a power of two from 2 to 65536");
  return size;
}

}  // namespace

GenericGF::GenericGF(int primitive, int size, int generatorBase)
    : expTable_(2 * static_cast<std::size_t>(validatedSize(size))),
      logTable_(static_cast<std::size_t>(size)),
      size_(size),
      primitive_(primitive),
      generatorBase_(generatorBase),
      zero_(*this, {0}, GenericGFPoly::Trusted{}),
      one_(*this, {1}, GenericGFPoly::Trusted{}) {
  // This test runs after the tables are allocated, since generatorBase is not needed to size them.
  if (generatorBase < 0 || generatorBase >= size)
    throw ArgumentException("Generator base must lie inside the field");
  // The polynomial must be of degree m exactly (the x^m term present, nothing above it).
  if (primitive < size || primitive >= 2 * size)
    throw ArgumentException("Primitive polynomial does not match the field size");

  // x starts as α^0 = 1, and each step multiplies it by α. When the degree-m bit is set, the
  // primitive is subtracted (XOR) and the mask keeps x below size. For example, with size 16 and
  // primitive 0x13, x goes from 8 to 16, and 16 ^ 19 = 3, so α^4 = 3.
  unsigned x = 1;
  const unsigned mask = static_cast<unsigned>(size) - 1;
  for (int i = 0; i < size; i++) {
    expTable_[static_cast<std::size_t>(i)] = static_cast<int>(x);
    x <<= 1;
    if (x >= static_cast<unsigned>(size)) x = (x ^ static_cast<unsigned>(primitive)) & mask;
  }
  // A polynomial that is not primitive repeats an element (or reaches 0) before α^(size-1); its
  // tables would silently give wrong products, so refuse it.
  std::vector<bool> seen(static_cast<std::size_t>(size), false);
  // logTable_[0] is never written and keeps its initial 0. This is why log rejects 0 before
  // reading the table.
  for (int i = 0; i < size - 1; i++) {
    int v = expTable_[static_cast<std::size_t>(i)];
    if (v == 0 || seen[static_cast<std::size_t>(v)])
      throw ArgumentException("Polynomial is not primitive for this field size");
    seen[static_cast<std::size_t>(v)] = true;
    logTable_[static_cast<std::size_t>(v)] = i;
  }
  // The second half repeats the first with period size - 1. For example, with size 16,
  // expTable_[16] = expTable_[1]. This lets an index that is the sum of two logs, at most 2 *
  // (size - 2), be read without reducing it modulo size - 1.
  for (std::size_t i = static_cast<std::size_t>(size); i < expTable_.size(); i++)
    expTable_[i] = expTable_[i - static_cast<std::size_t>(size - 1)];
}

void GenericGF::checkElement(int a) const {
  if (!contains(a)) throw IndexOutOfRangeException();
}

int GenericGF::exp(int a) const {
  checkElement(a);
  return expUnchecked(a);
}

int GenericGF::log(int a) const {
  // 0 has no logarithm, so it is refused before the range check. inverse refuses 0 with
  // ArithmeticException instead.
  if (a == 0) throw ArgumentException();
  checkElement(a);
  return logUnchecked(a);
}

int GenericGF::inverse(int a) const {
  if (a == 0) throw ArithmeticException();
  checkElement(a);
  return inverseUnchecked(a);
}

int GenericGF::multiply(int a, int b) const {
  checkElement(a);
  checkElement(b);
  return multiplyUnchecked(a, b);
}

// Builds coefficient · x^degree, with its coefficients stored highest degree first, so the leading
// entry is the coefficient. A zero coefficient gives the zero polynomial whatever the degree.
// degree + 1 is formed in 64 bits, so a degree of INT_MAX cannot overflow.
GenericGFPoly GenericGF::buildMonomial(int degree, int coefficient) const {
  if (degree < 0) throw ArgumentException();
  checkElement(coefficient);
  if (coefficient == 0) return zero_;
  std::vector<int> coefficients(checkedSize(std::int64_t{degree} + 1, 1, 1, "polynomial degree"), 0);
  coefficients[0] = coefficient;
  return GenericGFPoly(*this, std::move(coefficients), GenericGFPoly::Trusted{});
}

std::string GenericGF::ToString() const {
  char buf[48];
  // For example, the QR Code field prints as GF(0x11D,256), well within the 48-byte buffer.
  std::snprintf(buf, sizeof buf, "GF(0x%X,%d)", static_cast<unsigned>(primitive_), size_);
  return buf;
}

}  // namespace Kodrin::Common::ReedSolomon
