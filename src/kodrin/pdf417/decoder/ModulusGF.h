// ModulusGF: arithmetic in the prime field of PDF417 error correction (929 elements, generator 3).
#pragma once

#include <memory>
#include <vector>

namespace Kodrin::PDF417::Internal {

class ModulusPoly;

class ModulusGF {
 public:
  ModulusGF(int modulus, int generator);
  ~ModulusGF();
  ModulusGF(const ModulusGF&) = delete;
  ModulusGF& operator=(const ModulusGF&) = delete;

  // The field of PDF417 codewords: modulus 929, generator 3.
  static const ModulusGF& PDF417_GF();

  int Size() const noexcept { return modulus_; }
  const ModulusPoly& Zero() const noexcept { return *zero_; }
  const ModulusPoly& One() const noexcept { return *one_; }

  int add(int a, int b) const noexcept { return (a + b) % modulus_; }
  int subtract(int a, int b) const noexcept { return (modulus_ + a - b) % modulus_; }
  int exp(int a) const;
  // Raises the arithmetic error for 0, whose logarithm does not exist.
  int log(int a) const;
  int inverse(int a) const;
  int multiply(int a, int b) const;
  ModulusPoly buildMonomial(int degree, int coefficient) const;

 private:
  int modulus_;
  std::vector<int> expTable_;
  std::vector<int> logTable_;
  std::unique_ptr<const ModulusPoly> zero_;
  std::unique_ptr<const ModulusPoly> one_;
};

}  // namespace Kodrin::PDF417::Internal
