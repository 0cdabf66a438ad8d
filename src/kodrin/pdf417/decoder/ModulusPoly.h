// ModulusPoly: an immutable polynomial over a ModulusGF, coefficients highest degree first.
#pragma once

#include <utility>
#include <vector>

namespace Kodrin::PDF417::Internal {

class ModulusGF;

class ModulusPoly {
 public:
  // Leading zeros are stripped; all zeros give the zero polynomial. An empty array is an
  // argument error.
  ModulusPoly(const ModulusGF& field, std::vector<int> coefficients);

  const std::vector<int>& Coefficients() const noexcept { return coefficients_; }
  int Degree() const noexcept { return static_cast<int>(coefficients_.size()) - 1; }
  bool isZero() const noexcept { return coefficients_[0] == 0; }
  // The coefficient of x^degree (0 beyond the polynomial's degree).
  int getCoefficient(int degree) const;
  int evaluateAt(int a) const;

  ModulusPoly add(const ModulusPoly& other) const;
  ModulusPoly subtract(const ModulusPoly& other) const;
  ModulusPoly multiply(const ModulusPoly& other) const;
  ModulusPoly multiply(int scalar) const;
  ModulusPoly negative() const;
  ModulusPoly multiplyByMonomial(int degree, int coefficient) const;
  // Quotient and remainder; division by the zero polynomial is an arithmetic error.
  std::pair<ModulusPoly, ModulusPoly> divide(const ModulusPoly& other) const;

 private:
  void checkSameField(const ModulusPoly& other) const;

  const ModulusGF* field_;
  std::vector<int> coefficients_;
};

}  // namespace Kodrin::PDF417::Internal
