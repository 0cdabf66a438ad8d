// Prime-field tables and arithmetic for PDF417 error correction.
#include "kodrin/pdf417/decoder/ModulusGF.h"

#include <cstdint>

#include "kodrin/core/Errors.h"
#include "kodrin/pdf417/decoder/ModulusPoly.h"

namespace Kodrin::PDF417::Internal {

ModulusGF::ModulusGF(int modulus, int generator)
    : modulus_(modulus),
      expTable_(static_cast<std::size_t>(modulus)),
      logTable_(static_cast<std::size_t>(modulus)) {
  int x = 1;
  for (int i = 0; i < modulus; i++) {
    expTable_[static_cast<std::size_t>(i)] = x;
    x = (x * generator) % modulus;
  }
  for (int i = 0; i < modulus - 1; i++)
    logTable_[static_cast<std::size_t>(expTable_[static_cast<std::size_t>(i)])] = i;
  zero_ = std::make_unique<const ModulusPoly>(*this, std::vector<int>{0});
  one_ = std::make_unique<const ModulusPoly>(*this, std::vector<int>{1});
}

ModulusGF::~ModulusGF() = default;

const ModulusGF& ModulusGF::PDF417_GF() {
  static const ModulusGF field(929, 3);
  return field;
}

int ModulusGF::exp(int a) const {
  if (a < 0 || a >= modulus_) throw IndexOutOfRangeException();
  return expTable_[static_cast<std::size_t>(a)];
}

int ModulusGF::log(int a) const {
  if (a == 0) throw ArithmeticException();
  if (a < 0 || a >= modulus_) throw IndexOutOfRangeException();
  return logTable_[static_cast<std::size_t>(a)];
}

int ModulusGF::inverse(int a) const {
  if (a == 0) throw ArithmeticException();
  return exp(modulus_ - log(a) - 1);
}

int ModulusGF::multiply(int a, int b) const {
  if (a == 0 || b == 0) return 0;
  // The field is the integers modulo a prime: the product is the plain product reduced, the same
  // value as through the log and exp tables at a fraction of the cost (error correction spends
  // most of its time here).
  if (a < 0 || a >= modulus_ || b < 0 || b >= modulus_) throw IndexOutOfRangeException();
  return static_cast<int>(static_cast<std::int64_t>(a) * b % modulus_);
}

ModulusPoly ModulusGF::buildMonomial(int degree, int coefficient) const {
  if (degree < 0) throw ArgumentException();
  if (coefficient == 0) return ModulusPoly(*this, {0});
  std::vector<int> coefficients(static_cast<std::size_t>(degree) + 1, 0);
  coefficients[0] = coefficient;
  return ModulusPoly(*this, std::move(coefficients));
}

}  // namespace Kodrin::PDF417::Internal
