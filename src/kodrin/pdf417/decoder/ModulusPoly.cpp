// Polynomial arithmetic over the PDF417 prime field.
#include "kodrin/pdf417/decoder/ModulusPoly.h"

#include <algorithm>
#include <cstdint>

#include "kodrin/core/Errors.h"
#include "kodrin/pdf417/decoder/ModulusGF.h"

namespace Kodrin::PDF417::Internal {

// Leading zeros are stripped so that coefficients_[0] is the leading coefficient, which is nonzero
// for every polynomial except zero, always stored as {0}. Degree() and isZero() depend on this.
// For example, {0, 0, 5, 1} becomes {5, 1}, of degree 1.
ModulusPoly::ModulusPoly(const ModulusGF& field, std::vector<int> coefficients) : field_(&field) {
  if (coefficients.empty()) throw ArgumentException();
  const auto firstNonZero =
      std::find_if(coefficients.begin(), coefficients.end(), [](int c) { return c != 0; });
  if (firstNonZero == coefficients.end()) {
    coefficients_ = {0};
  } else {
    coefficients.erase(coefficients.begin(), firstNonZero);
    coefficients_ = std::move(coefficients);
  }
}

// Coefficients are stored highest degree first, so x^degree sits at index Degree() - degree. For
// {5, 1}, getCoefficient(1) reads index 0 and gives 5, and getCoefficient(0) gives 1.
int ModulusPoly::getCoefficient(int degree) const {
  if (degree < 0 || degree > Degree()) return 0;
  return coefficients_[static_cast<std::size_t>(Degree() - degree)];
}

// A = 0 gives the constant term and a = 1 gives the sum of the coefficients, with no
// multiplication in either case. Every other value goes through Horner's rule, so {2, 3} at 4
// gives 2 * 4 + 3 = 11.
int ModulusPoly::evaluateAt(int a) const {
  if (a == 0) return getCoefficient(0);
  if (a == 1) {
    int sum = 0;
    for (int c : coefficients_) sum = field_->add(sum, c);
    return sum;
  }
  // Horner's rule, with the field's product written out (this loop is most of the error
  // correction's time); `a` outside the field fails as the field's multiply does.
  const int modulus = field_->Size();
  // The range of `a` is checked only when a product is actually formed, because the field's
  // multiply returns 0 for a zero factor before it checks the range.
  const bool aInField = a >= 0 && a < modulus;
  std::int64_t result = coefficients_[0];
  for (std::size_t i = 1; i < coefficients_.size(); i++) {
    if (result != 0) {
      if (!aInField) throw IndexOutOfRangeException();
      result = result * a % modulus;
    }
    result = field_->add(static_cast<int>(result), coefficients_[i]);
  }
  return static_cast<int>(result);
}

void ModulusPoly::checkSameField(const ModulusPoly& other) const {
  if (field_ != other.field_) throw ArgumentException("ModulusPolys do not have same ModulusGF field");
}

// The lowest degree is at the end of each vector, so the shorter vector is aligned to the end of
// the longer one. For example, {1, 2, 3} + {4, 5} gives {1, 6, 8}. The constructor then strips any
// leading terms that cancel.
ModulusPoly ModulusPoly::add(const ModulusPoly& other) const {
  checkSameField(other);
  if (isZero()) return other;
  if (other.isZero()) return *this;
  const auto& smaller =
      coefficients_.size() < other.coefficients_.size() ? coefficients_ : other.coefficients_;
  const auto& larger =
      coefficients_.size() < other.coefficients_.size() ? other.coefficients_ : coefficients_;
  std::vector<int> sum(larger);
  const std::size_t lengthDiff = larger.size() - smaller.size();
  for (std::size_t i = lengthDiff; i < larger.size(); i++)
    sum[i] = field_->add(smaller[i - lengthDiff], larger[i]);
  return ModulusPoly(*field_, std::move(sum));
}

ModulusPoly ModulusPoly::subtract(const ModulusPoly& other) const {
  checkSameField(other);
  // Negation maps c to (929 - c) % 929, so a zero coefficient stays 0.
  if (other.isZero()) return *this;
  return add(other.negative());
}

// Schoolbook convolution: sizes m and n give m + n - 1 coefficients, and index i + j holds degree
// (m - 1 - i) + (n - 1 - j).
ModulusPoly ModulusPoly::multiply(const ModulusPoly& other) const {
  checkSameField(other);
  if (isZero() || other.isZero()) return ModulusPoly(*field_, {0});
  std::vector<int> product(coefficients_.size() + other.coefficients_.size() - 1, 0);
  for (std::size_t i = 0; i < coefficients_.size(); i++)
    for (std::size_t j = 0; j < other.coefficients_.size(); j++)
      product[i + j] =
          field_->add(product[i + j], field_->multiply(coefficients_[i], other.coefficients_[j]));
  return ModulusPoly(*field_, std::move(product));
}

ModulusPoly ModulusPoly::multiply(int scalar) const {
  if (scalar == 0) return ModulusPoly(*field_, {0});
  if (scalar == 1) return *this;
  std::vector<int> product(coefficients_);
  for (int& c : product) c = field_->multiply(c, scalar);
  return ModulusPoly(*field_, std::move(product));
}

ModulusPoly ModulusPoly::negative() const {
  std::vector<int> negated(coefficients_);
  for (int& c : negated) c = field_->subtract(0, c);
  return ModulusPoly(*field_, std::move(negated));
}

// Appending `degree` zeros at the low end shifts by x^degree, so {5, 1} times 2x^2 gives {10, 2,
// 0, 0}.
ModulusPoly ModulusPoly::multiplyByMonomial(int degree, int coefficient) const {
  if (degree < 0) throw ArgumentException();
  if (coefficient == 0) return ModulusPoly(*field_, {0});
  std::vector<int> product(coefficients_.size() + static_cast<std::size_t>(degree), 0);
  for (std::size_t i = 0; i < coefficients_.size(); i++)
    product[i] = field_->multiply(coefficients_[i], coefficient);
  return ModulusPoly(*field_, std::move(product));
}

// Long division: each step cancels the remainder's leading term, and the loop stops once the
// remainder's degree is below the divisor's. For example, x^2 + 1 divided by x + 1 gives quotient
// x + 928 and remainder {2}. The Euclidean step in the error correction repeats this loop inline.
std::pair<ModulusPoly, ModulusPoly> ModulusPoly::divide(const ModulusPoly& other) const {
  checkSameField(other);
  if (other.isZero()) throw ArithmeticException();
  ModulusPoly quotient(*field_, {0});
  ModulusPoly remainder = *this;
  const int inverseDenominatorLeadingTerm = field_->inverse(other.getCoefficient(other.Degree()));
  while (remainder.Degree() >= other.Degree() && !remainder.isZero()) {
    const int degreeDifference = remainder.Degree() - other.Degree();
    const int scale =
        field_->multiply(remainder.getCoefficient(remainder.Degree()), inverseDenominatorLeadingTerm);
    quotient = quotient.add(field_->buildMonomial(degreeDifference, scale));
    remainder = remainder.subtract(other.multiplyByMonomial(degreeDifference, scale));
  }
  return {quotient, remainder};
}

}  // namespace Kodrin::PDF417::Internal
