// Error-correction codewords: the remainder of the data polynomial times x^k divided by the
// generator polynomial (x - 3)(x - 3^2)...(x - 3^k) over GF(929), negated.
#include "kodrin/pdf417/encoder/PDF417ErrorCorrection.h"

#include <array>

#include "kodrin/core/Errors.h"

namespace Kodrin::PDF417::Internal {

namespace {

constexpr int MOD = 929;

// EC_COEFFICIENTS[level]: the coefficients of the generator polynomial for 2 << level
// codewords, lowest order first, without the leading 1. They are the coefficient tables of
// ISO/IEC 15438 (Annex F), computed here from the generator's roots 3^1..3^k instead of copied.
const std::array<std::vector<int>, 9>& ecCoefficients() {
  static const std::array<std::vector<int>, 9> table = [] {
    std::array<std::vector<int>, 9> t;
    for (int level = 0; level <= 8; level++) {
      const int k = 2 << level;
      std::vector<int> g = {1};  // highest order first
      int root = 1;
      for (int i = 1; i <= k; i++) {
        root = root * 3 % MOD;
        std::vector<int> next(g.size() + 1, 0);
        for (std::size_t j = 0; j < g.size(); j++) {
          next[j] = (next[j] + g[j]) % MOD;
          next[j + 1] = (next[j + 1] + MOD - g[j] * root % MOD) % MOD;
        }
        g = std::move(next);
      }
      // Drop the leading 1 and turn to lowest order first.
      t[static_cast<std::size_t>(level)].assign(g.rbegin(), g.rend() - 1);
    }
    return t;
  }();
  return table;
}

}  // namespace

int PDF417ErrorCorrection::getErrorCorrectionCodewordCount(int errorCorrectionLevel) {
  if (errorCorrectionLevel < 0 || errorCorrectionLevel > 8)
    throw ArgumentException("Error correction level must be between 0 and 8!");
  return 2 << errorCorrectionLevel;
}

int PDF417ErrorCorrection::getRecommendedMinimumErrorCorrectionLevel(int n) {
  if (n < 1) throw ArgumentException("n must be > 0");
  if (n <= 40) return 2;
  if (n <= 160) return 3;
  if (n <= 320) return 4;
  if (n <= 863) return 5;
  throw WriterException("No recommendation possible");
}

std::vector<int> PDF417ErrorCorrection::generateErrorCorrection(const std::vector<int>& dataCodewords,
                                                                int errorCorrectionLevel) {
  const int k = getErrorCorrectionCodewordCount(errorCorrectionLevel);
  const auto& coefficients = ecCoefficients()[static_cast<std::size_t>(errorCorrectionLevel)];
  std::vector<int> e(static_cast<std::size_t>(k), 0);
  for (int d : dataCodewords) {
    const int t1 = (d + e[static_cast<std::size_t>(k - 1)]) % MOD;
    for (int j = k - 1; j >= 1; j--) {
      const int t2 = (t1 * coefficients[static_cast<std::size_t>(j)]) % MOD;
      const int t3 = MOD - t2;
      e[static_cast<std::size_t>(j)] = (e[static_cast<std::size_t>(j - 1)] + t3) % MOD;
    }
    e[0] = (MOD - (t1 * coefficients[0]) % MOD) % MOD;
  }
  std::vector<int> result;
  result.reserve(e.size());
  for (int j = k - 1; j >= 0; j--) {
    const int v = e[static_cast<std::size_t>(j)];
    result.push_back(v != 0 ? MOD - v : 0);
  }
  return result;
}

}  // namespace Kodrin::PDF417::Internal
