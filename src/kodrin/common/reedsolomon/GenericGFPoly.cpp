// Polynomial arithmetic over a GenericGF.
#include "kodrin/common/reedsolomon/GenericGFPoly.h"

#include <algorithm>

#include "kodrin/common/reedsolomon/GenericGF.h"
#include "kodrin/core/Checked.h"
#include "kodrin/core/Errors.h"

namespace Kodrin::Common::ReedSolomon {

// Each coefficient indexes the field's log and exp tables in later operations, so range checks
// happen here once; the empty check comes first because an empty vector would leave nothing to
// strip or test.
GenericGFPoly::GenericGFPoly(const GenericGF& field, std::vector<int> coefficients)
    : field_(&field), coefficients_(std::move(coefficients)) {
  if (coefficients_.empty()) throw ArgumentException();
  // Every operation indexes the field's tables with these values, so they are checked once here.
  for (int c : coefficients_)
    if (!field.contains(c)) throw ArgumentException("Coefficient lies outside the field");
  // Stripping restores the invariant the rest of the class relies on: coefficients_[0] is non-zero
  // unless the polynomial is exactly {0}, so isZero, Degree and leadingCoefficient read only the
  // front entry.
  stripLeadingZeros();
}

// Skips the range checks because every operation result is built from XORs and field products of
// in-range values, which stay in range; results can still carry leading zeros, such as
// equal-length sums that cancel, so they are stripped.
GenericGFPoly::GenericGFPoly(const GenericGF& field, std::vector<int> coefficients, Trusted)
    : field_(&field), coefficients_(std::move(coefficients)) {
  stripLeadingZeros();
}

// For example, {0, 0, 5, 3} becomes {5, 3}, and {0, 0} becomes {0}; a single entry is left alone
// even when it is 0.
void GenericGFPoly::stripLeadingZeros() {
  if (coefficients_.size() > 1 && coefficients_[0] == 0) {
    auto firstNonZero =
        std::find_if(coefficients_.begin(), coefficients_.end(), [](int c) { return c != 0; });
    if (firstNonZero == coefficients_.end()) {
      coefficients_.assign(1, 0);
    } else {
      coefficients_.erase(coefficients_.begin(), firstNonZero);
    }
  }
}

void GenericGFPoly::checkSameField(const GenericGFPoly& other) const {
  if (field_ != other.field_) throw ArgumentException("GenericGFPolys do not have same GenericGF field");
}

// Coefficients are stored highest degree first, so degree d lives at size-1-d; for {5, 3}, degree
// 0 is 3 and degree 1 is 5.
int GenericGFPoly::getCoefficient(int degree) const {
  if (degree < 0 || degree > Degree()) throw IndexOutOfRangeException();
  return coefficients_[coefficients_.size() - 1 - static_cast<std::size_t>(degree)];
}

int GenericGFPoly::evaluateAt(int a) const {
  if (!field_->contains(a)) throw IndexOutOfRangeException();
  // At 0 only the constant term survives; at 1 every power is 1, so the value is the XOR of all
  // coefficients.
  if (a == 0) return coefficients_.back();
  int result = 0;
  if (a == 1) {
    for (int c : coefficients_) result ^= c;
    return result;
  }
  // Horner's rule with the logarithm of a hoisted out of the loop.
  const GenericGF& f = *field_;
  const int logA = f.logUnchecked(a);
  // Horner step result = result·a ^ c; a zero accumulator is special-cased because 0 has no
  // logarithm, and a sum of two logarithms stays within the doubled exp table.
  for (int c : coefficients_) result = (result == 0 ? 0 : f.expUnchecked(f.logUnchecked(result) + logA)) ^ c;
  return result;
}

GenericGFPoly GenericGFPoly::addOrSubtract(const GenericGFPoly& other) const {
  checkSameField(other);
  // An early return also avoids aligning against the single-entry zero polynomial.
  if (isZero()) return other;
  if (other.isZero()) return *this;
  const std::vector<int>& longer =
      coefficients_.size() >= other.coefficients_.size() ? coefficients_ : other.coefficients_;
  const std::vector<int>& shorter = &longer == &coefficients_ ? other.coefficients_ : coefficients_;
  std::vector<int> sum = longer;
  // Vectors are aligned at their low-degree ends: lengths 4 and 2 give offset 2, so the shorter
  // one is XORed into sum[2] and sum[3].
  const std::size_t offset = longer.size() - shorter.size();
  for (std::size_t i = 0; i < shorter.size(); i++) sum[offset + i] ^= shorter[i];
  return GenericGFPoly(*field_, std::move(sum), Trusted{});
}

GenericGFPoly GenericGFPoly::multiply(const GenericGFPoly& other) const {
  checkSameField(other);
  if (isZero() || other.isZero()) return field_->Zero();
  const std::vector<int>& a = coefficients_;
  const std::vector<int>& b = other.coefficients_;
  // Degrees add, so lengths m and n give m+n-1 entries; the product of a[i] and b[j] lands at
  // index i+j because both vectors run highest degree first.
  std::vector<int> product(a.size() + b.size() - 1, 0);
  for (std::size_t i = 0; i < a.size(); i++) {
    const int ac = a[i];
    if (ac == 0) continue;
    for (std::size_t j = 0; j < b.size(); j++) product[i + j] ^= field_->multiplyUnchecked(ac, b[j]);
  }
  return GenericGFPoly(*field_, std::move(product), Trusted{});
}

GenericGFPoly GenericGFPoly::multiply(int scalar) const {
  if (!field_->contains(scalar)) throw IndexOutOfRangeException();
  if (scalar == 0) return field_->Zero();
  if (scalar == 1) return *this;
  // A non-zero scalar keeps every non-zero coefficient non-zero, so the degree is unchanged.
  std::vector<int> product(coefficients_.size());
  for (std::size_t i = 0; i < coefficients_.size(); i++)
    product[i] = field_->multiplyUnchecked(coefficients_[i], scalar);
  return GenericGFPoly(*field_, std::move(product), Trusted{});
}

GenericGFPoly GenericGFPoly::multiplyByMonomial(int degree, int coefficient) const {
  if (degree < 0) throw ArgumentException();
  if (!field_->contains(coefficient)) throw IndexOutOfRangeException();
  if (coefficient == 0) return field_->Zero();
  // The trailing `degree` zeros are the low-order terms created by the shift; the length is summed
  // in 64 bits before checkedSize sees it, so the sum itself cannot wrap.
  std::vector<int> product(
      checkedSize(static_cast<std::int64_t>(coefficients_.size()) + degree, 1, 1, "polynomial degree"), 0);
  for (std::size_t i = 0; i < coefficients_.size(); i++)
    product[i] = field_->multiplyUnchecked(coefficients_[i], coefficient);
  return GenericGFPoly(*field_, std::move(product), Trusted{});
}

std::pair<GenericGFPoly, GenericGFPoly> GenericGFPoly::divide(const GenericGFPoly& other) const {
  checkSameField(other);
  if (other.isZero()) throw ArgumentException("Divide by 0");
  const GenericGF& f = *field_;
  const int divisorDegree = other.Degree();
  if (isZero() || Degree() < divisorDegree) return {f.Zero(), *this};

  // Synthetic long division in one buffer: each step cancels the leading term of the running
  // remainder; the quotient's coefficients collect in front, the remainder stays at the end.
  std::vector<int> work = coefficients_;
  const std::vector<int>& divisor = other.coefficients_;
  // Inverting the divisor's leading coefficient once lets each step find the quotient coefficient
  // with one multiply instead of a division.
  const int inverseLeading = f.inverseUnchecked(divisor[0]);
  // For example, dividing degree 4 by degree 2 gives 5 - 3 + 1 = 3 quotient entries at work[0..2]
  // and a 2-entry remainder at work[3..4].
  const std::size_t quotientLength = work.size() - divisor.size() + 1;
  for (std::size_t i = 0; i < quotientLength; i++) {
    const int lead = work[i];
    // A leading zero contributes a zero quotient coefficient, and work[i] already holds that 0.
    if (lead == 0) continue;
    const int scale = f.multiplyUnchecked(lead, inverseLeading);
    work[i] = scale;
    for (std::size_t j = 1; j < divisor.size(); j++) work[i + j] ^= f.multiplyUnchecked(divisor[j], scale);
  }
  std::vector<int> quotient(work.begin(), work.begin() + static_cast<std::ptrdiff_t>(quotientLength));
  std::vector<int> remainder(work.begin() + static_cast<std::ptrdiff_t>(quotientLength), work.end());
  // A constant divisor leaves no remainder slots, so the zero polynomial is built explicitly.
  if (remainder.empty()) remainder.push_back(0);
  return {GenericGFPoly(f, std::move(quotient), Trusted{}),
          GenericGFPoly(f, std::move(remainder), Trusted{})};
}

std::string GenericGFPoly::ToString() const {
  if (isZero()) return "0";
  std::string result;
  for (int degree = Degree(); degree >= 0; degree--) {
    int coefficient = getCoefficient(degree);
    if (coefficient == 0) continue;
    // Coefficients are never negative in characteristic 2, so every separator is " + ".
    if (!result.empty()) result += " + ";
    if (degree == 0 || coefficient != 1) {
      // Non-zero coefficients are printed as powers of α through the log table, so a coefficient
      // equal to α^25 prints as a^25.
      const int alphaPower = field_->logUnchecked(coefficient);
      if (alphaPower == 0) {
        result += '1';
      } else if (alphaPower == 1) {
        result += 'a';
      } else {
        result += "a^" + std::to_string(alphaPower);
      }
    }
    if (degree == 1) {
      result += 'x';
    } else if (degree != 0) {
      result += "x^" + std::to_string(degree);
    }
  }
  return result;
}

}  // namespace Kodrin::Common::ReedSolomon
