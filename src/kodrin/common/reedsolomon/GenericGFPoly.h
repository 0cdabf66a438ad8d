// An immutable polynomial over a GenericGF, coefficients highest degree first.
#pragma once

#include <span>
#include <string>
#include <utility>
#include <vector>

namespace Kodrin::Common::ReedSolomon {

class GenericGF;

class GenericGFPoly {
 public:
  // ArgumentException (no message) for an empty array, and for a coefficient outside the field.
  // Leading zeros are stripped; all zeros make the zero polynomial {0}. The field must outlive
  // the polynomial.
  GenericGFPoly(const GenericGF& field, std::vector<int> coefficients);

  const GenericGF& Field() const noexcept { return *field_; }
  const std::vector<int>& Coefficients() const noexcept { return coefficients_; }
  int Degree() const noexcept { return static_cast<int>(coefficients_.size()) - 1; }
  bool isZero() const noexcept { return coefficients_[0] == 0; }
  // The coefficient of x^degree; IndexOutOfRangeException outside 0 .. Degree().
  int getCoefficient(int degree) const;
  int leadingCoefficient() const noexcept { return coefficients_[0]; }

  // The value at a (IndexOutOfRangeException when a lies outside the field).
  int evaluateAt(int a) const;

  // ArgumentException "GenericGFPolys do not have same GenericGF field" when the fields differ.
  GenericGFPoly addOrSubtract(const GenericGFPoly& other) const;
  GenericGFPoly multiply(const GenericGFPoly& other) const;
  GenericGFPoly multiply(int scalar) const;
  // ArgumentException (no message) for a negative degree.
  GenericGFPoly multiplyByMonomial(int degree, int coefficient) const;
  // (quotient, remainder); ArgumentException "Divide by 0" for a zero divisor.
  std::pair<GenericGFPoly, GenericGFPoly> divide(const GenericGFPoly& other) const;

  // A readable form such as "a^25x^2 + x - a^3"; for diagnostics only.
  std::string ToString() const;

  bool operator==(const GenericGFPoly& other) const noexcept {
    return field_ == other.field_ && coefficients_ == other.coefficients_;
  }

 private:
  struct Trusted {};
  // For results of the operations above: coefficients already in the field, leading zeros
  // possibly present.
  GenericGFPoly(const GenericGF& field, std::vector<int> coefficients, Trusted);
  void stripLeadingZeros();
  void checkSameField(const GenericGFPoly& other) const;

  const GenericGF* field_;
  std::vector<int> coefficients_;

  friend class GenericGF;
};

}  // namespace Kodrin::Common::ReedSolomon
