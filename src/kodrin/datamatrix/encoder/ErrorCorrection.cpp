// ECC 200 check codewords over GF(256) with the prime polynomial x^8 + x^5 + x^3 + x^2 + 1.
#include "kodrin/datamatrix/encoder/ErrorCorrection.h"

#include <array>
#include <vector>

#include "kodrin/core/Errors.h"

namespace Kodrin::DataMatrix::Internal {

namespace {

constexpr int MODULO_VALUE = 0x12D;

struct GaloisTables {
  std::array<int, 256> LOG{};
  std::array<int, 255> ALOG{};
};

constexpr GaloisTables makeTables() {
  GaloisTables t;
  int p = 1;
  for (int i = 0; i < 255; i++) {
    t.ALOG[static_cast<std::size_t>(i)] = p;
    t.LOG[static_cast<std::size_t>(p)] = i;
    p *= 2;
    if (p >= 256) p ^= MODULO_VALUE;
  }
  return t;
}
constexpr GaloisTables GF = makeTables();

constexpr int multiply(int a, int b) {
  if (a == 0 || b == 0) return 0;
  return GF.ALOG[static_cast<std::size_t>(
      (GF.LOG[static_cast<std::size_t>(a)] + GF.LOG[static_cast<std::size_t>(b)]) % 255)];
}

// The check-codeword counts the symbols use (ISO/IEC 16022, Annex E).
constexpr std::array<int, 16> FACTOR_SETS = {5, 7, 10, 11, 12, 14, 18, 20, 24, 28, 36, 42, 48, 56, 62, 68};
constexpr int MAX_FACTORS = 68;

// The generator polynomial of degree n, (x - 2^1)(x - 2^2)...(x - 2^n) (ISO/IEC 16022, Annex E),
// without its leading 1, lowest order first. Generated here rather than typed out: the standard
// lists the same coefficients, and the static_asserts below check some of them against it.
struct Factors {
  std::array<std::array<int, MAX_FACTORS>, FACTOR_SETS.size()> sets{};
};

constexpr Factors makeFactors() {
  Factors f;
  for (std::size_t s = 0; s < FACTOR_SETS.size(); s++) {
    const int n = FACTOR_SETS[s];
    std::array<int, MAX_FACTORS + 1> poly{};
    poly[0] = 1;  // poly[k] is the coefficient of x^k
    for (int i = 1; i <= n; i++) {
      const int root = GF.ALOG[static_cast<std::size_t>(i)];
      // poly *= (x + root); subtraction is addition in GF(2^8)
      for (int k = i; k >= 1; k--)
        poly[static_cast<std::size_t>(k)] =
            poly[static_cast<std::size_t>(k - 1)] ^ multiply(poly[static_cast<std::size_t>(k)], root);
      poly[0] = multiply(poly[0], root);
    }
    for (int k = 0; k < n; k++) f.sets[s][static_cast<std::size_t>(k)] = poly[static_cast<std::size_t>(k)];
  }
  return f;
}
constexpr Factors FACTORS = makeFactors();

// ISO/IEC 16022, Annex E: the 5-word generator is 228, 48, 15, 111, 62 (lowest order first);
// the 7-word one begins 23, 68, 144.
static_assert(FACTORS.sets[0][0] == 228 && FACTORS.sets[0][1] == 48 && FACTORS.sets[0][2] == 15 &&
              FACTORS.sets[0][3] == 111 && FACTORS.sets[0][4] == 62);
static_assert(FACTORS.sets[1][0] == 23 && FACTORS.sets[1][1] == 68 && FACTORS.sets[1][2] == 144);

}  // namespace

std::string ErrorCorrection::encodeECC200(const std::string& codewords, const SymbolInfo& symbolInfo) {
  if (static_cast<int>(codewords.size()) != symbolInfo.dataCapacity())
    throw ArgumentException("The number of codewords does not match the selected symbol");
  const int dataCapacity = symbolInfo.dataCapacity();
  std::string sb = codewords;
  sb.resize(static_cast<std::size_t>(dataCapacity + symbolInfo.errorCodewords()), '\0');

  const int blockCount = symbolInfo.getInterleavedBlockCount();
  if (blockCount == 1) {
    const std::string ecc = createECCBlock(codewords, symbolInfo.errorCodewords());
    sb.replace(static_cast<std::size_t>(dataCapacity), ecc.size(), ecc);
    return sb;
  }

  for (int block = 0; block < blockCount; block++) {
    std::string temp;
    temp.reserve(static_cast<std::size_t>(symbolInfo.getDataLengthForInterleavedBlock(block + 1)));
    for (int d = block; d < dataCapacity; d += blockCount) temp += codewords[static_cast<std::size_t>(d)];
    const int errorLength = symbolInfo.getErrorLengthForInterleavedBlock(block + 1);
    const std::string ecc = createECCBlock(temp, errorLength);
    // Check codeword m (counted after the data) is codeword dataCapacity + m of the symbol and so
    // belongs to block (dataCapacity + m) mod blockCount. Only the 144 x 144 symbol, whose data
    // does not divide evenly, starts a block's check words anywhere but at m = block.
    const int first = ((block - dataCapacity) % blockCount + blockCount) % blockCount;
    std::size_t pos = 0;
    for (int m = first; m < errorLength * blockCount; m += blockCount)
      sb[static_cast<std::size_t>(dataCapacity + m)] = ecc[pos++];
  }
  return sb;
}

std::string ErrorCorrection::createECCBlock(const std::string& codewords, int numECWords) {
  std::size_t table = FACTOR_SETS.size();
  for (std::size_t i = 0; i < FACTOR_SETS.size(); i++)
    if (FACTOR_SETS[i] == numECWords) table = i;
  if (table == FACTOR_SETS.size())
    throw ArgumentException("Illegal number of error correction codewords specified: " +
                            std::to_string(numECWords));
  const auto& poly = FACTORS.sets[table];
  const auto n = static_cast<std::size_t>(numECWords);

  // Polynomial division by the generator in a shift register.
  std::vector<int> ecc(n, 0);
  for (char ch : codewords) {
    const int m = ecc[n - 1] ^ static_cast<unsigned char>(ch);
    for (std::size_t k = n - 1; k > 0; k--) ecc[k] = ecc[k - 1] ^ multiply(m, poly[k]);
    ecc[0] = multiply(m, poly[0]);
  }
  std::string result(n, '\0');
  for (std::size_t j = 0; j < n; j++) result[j] = static_cast<char>(ecc[n - j - 1]);
  return result;
}

}  // namespace Kodrin::DataMatrix::Internal
