// Syndromes, the extended Euclidean algorithm on the key equation, a root search over the
// block's positions and Forney's formula for the error values.
#include "kodrin/common/reedsolomon/ReedSolomonDecoder.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace Kodrin::Common::ReedSolomon {

namespace {

struct KeyEquationSolution {
  GenericGFPoly locator;    // Λ(x), Λ(0) = 1
  GenericGFPoly evaluator;  // Ω(x)
};

// Runs Euclid on (x^twoS, T) until the remainder's degree drops below (twoS + e) / 2, giving
// Λ·T ≡ Ω (mod x^twoS). std::nullopt when the algorithm breaks down (too many errors).
std::optional<KeyEquationSolution> runEuclideanAlgorithm(const GenericGF& field, GenericGFPoly a,
                                                         GenericGFPoly b, int twoS, int erasureCount) {
  if (a.Degree() < b.Degree()) std::swap(a, b);
  GenericGFPoly rLast = std::move(a);
  GenericGFPoly r = std::move(b);
  GenericGFPoly tLast = field.Zero();
  GenericGFPoly t = field.One();
  const int stopDegree = (twoS + erasureCount) / 2;

  while (r.Degree() >= stopDegree) {
    GenericGFPoly rLastLast = std::move(rLast);
    GenericGFPoly tLastLast = std::move(tLast);
    rLast = std::move(r);
    tLast = std::move(t);
    if (rLast.isZero()) return std::nullopt;
    auto [q, remainder] = rLastLast.divide(rLast);
    r = std::move(remainder);
    t = q.multiply(tLast).addOrSubtract(tLastLast);
    if (r.Degree() >= rLast.Degree()) return std::nullopt;
  }

  const int sigmaTildeAtZero = t.getCoefficient(0);
  if (sigmaTildeAtZero == 0) return std::nullopt;
  const int inverse = field.inverseUnchecked(sigmaTildeAtZero);
  return KeyEquationSolution{t.multiply(inverse), r.multiply(inverse)};
}

// S_i = r(α^(i+b)) for i < twoS, by Horner's rule run for all i at once: the twoS chains are
// independent, so one pass over the word keeps the processor busy instead of waiting on each
// table look-up in turn. Returns whether all are zero.
bool computeSyndromes(const GenericGF& field, std::span<const int> word, std::vector<int>& syndromes) {
  const int order = field.Size() - 1;
  const std::size_t count = syndromes.size();
  std::vector<int> logStep(count);
  for (std::size_t i = 0; i < count; i++)
    logStep[i] = static_cast<int>((static_cast<std::int64_t>(i) + field.GeneratorBase()) % order);
  std::fill(syndromes.begin(), syndromes.end(), 0);
  for (int c : word) {
    for (std::size_t i = 0; i < count; i++) {
      const int s = syndromes[i];
      syndromes[i] = (s == 0 ? 0 : field.expUnchecked(field.logUnchecked(s) + logStep[i])) ^ c;
    }
  }
  return std::all_of(syndromes.begin(), syndromes.end(), [](int s) { return s == 0; });
}

// Chien search: the X = α^j, j < reach, with Λ(X^-1) = 0, stopping after Degree() roots. Each
// term λ_k·α^(-jk) is kept as a logarithm and stepped by -k per position, so the terms form
// independent chains rather than one Horner chain per position.
void findErrorLocations(const GenericGF& field, const GenericGFPoly& lambda, int reach,
                        std::vector<int>& locators) {
  const int order = field.Size() - 1;
  const int degree = lambda.Degree();
  std::vector<int> logTerm, step;
  for (int k = 0; k <= degree; k++) {
    const int coefficient = lambda.getCoefficient(k);
    if (coefficient == 0) continue;
    logTerm.push_back(field.logUnchecked(coefficient));
    step.push_back(order - k % order);  // adding it subtracts k modulo the order
  }
  for (int j = 0; j < reach && static_cast<int>(locators.size()) < degree; j++) {
    int value = 0;
    for (std::size_t t = 0; t < logTerm.size(); t++) {
      value ^= field.expUnchecked(logTerm[t]);
      int next = logTerm[t] + step[t];
      logTerm[t] = next >= order ? next - order : next;
    }
    if (value == 0) locators.push_back(field.expUnchecked(j));
  }
}

}  // namespace

std::optional<int> ReedSolomonDecoder::correct(std::span<int> received, int twoS,
                                               std::span<const int> erasures) const {
  const GenericGF& field = *field_;
  const int order = field.Size() - 1;
  if (received.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
  const int n = static_cast<int>(received.size());
  if (twoS < 0 || twoS > n || twoS > order) return std::nullopt;
  for (int v : received)
    if (!field.contains(v)) return std::nullopt;

  // Erasure positions: inside the block and addressable by a distinct locator α^(n-1-position).
  std::vector<int> erased(erasures.begin(), erasures.end());
  std::sort(erased.begin(), erased.end());
  erased.erase(std::unique(erased.begin(), erased.end()), erased.end());
  const int e = static_cast<int>(erased.size());
  if (e > twoS) return std::nullopt;
  for (int position : erased)
    if (position < 0 || position >= n || n - 1 - position >= order) return std::nullopt;

  // Syndromes S_i = r(α^(i+b)); the syndrome polynomial has S_0 as its constant term.
  std::vector<int> syndromes(static_cast<std::size_t>(twoS));
  if (computeSyndromes(field, received, syndromes)) return 0;
  std::reverse(syndromes.begin(), syndromes.end());
  const GenericGFPoly syndrome(field, std::move(syndromes));

  // Erasure locator Γ(x) = Π (1 + Y_j x), and the modified syndromes T = S·Γ mod x^twoS.
  std::vector<int> erasureLocators;
  erasureLocators.reserve(erased.size());
  GenericGFPoly gamma = field.One();
  for (int position : erased) {
    const int y = field.expUnchecked(n - 1 - position);
    erasureLocators.push_back(y);
    gamma = gamma.multiply(GenericGFPoly(field, {y, 1}));
  }
  GenericGFPoly modified = syndrome;
  if (e > 0) {
    const GenericGFPoly product = syndrome.multiply(gamma);
    const std::vector<int>& full = product.Coefficients();
    const std::size_t keep = std::min(full.size(), static_cast<std::size_t>(twoS));
    modified =
        GenericGFPoly(field, std::vector<int>(full.end() - static_cast<std::ptrdiff_t>(keep), full.end()));
  }

  auto solution = runEuclideanAlgorithm(field, field.buildMonomial(twoS, 1), modified, twoS, e);
  if (!solution) return std::nullopt;
  const GenericGFPoly& lambda = solution->locator;
  const GenericGFPoly& omega = solution->evaluator;
  const int errorCount = lambda.Degree();
  const int errataCount = errorCount + e;
  // Beyond these bounds Forney's values would not yield a codeword; refuse instead of
  // miscorrecting into a word that still fails its checks.
  if (errorCount * 2 + e > twoS || omega.Degree() >= errataCount) return std::nullopt;

  // Error locators X_k: roots Λ(X_k^-1) = 0, searched only over the block's own positions.
  std::vector<int> locators;
  locators.reserve(static_cast<std::size_t>(errataCount));
  if (errorCount == 1) {
    const int x = lambda.getCoefficient(1);
    if (n - 1 - field.logUnchecked(x) < 0) return std::nullopt;
    locators.push_back(x);
  } else if (errorCount > 1) {
    findErrorLocations(field, lambda, std::min(n, order), locators);
    if (static_cast<int>(locators.size()) != errorCount) return std::nullopt;
  }
  for (int y : erasureLocators) {
    if (std::find(locators.begin(), locators.end(), y) != locators.end()) return std::nullopt;
  }
  locators.insert(locators.end(), erasureLocators.begin(), erasureLocators.end());

  // Forney: e_k = Ω(X_k^-1) · X_k^-b / Π_{j≠k} (1 + X_j·X_k^-1).
  std::vector<std::pair<int, int>> corrections;  // (position, magnitude)
  corrections.reserve(locators.size());
  for (std::size_t k = 0; k < locators.size(); k++) {
    const int xiInverse = field.inverseUnchecked(locators[k]);
    int denominator = 1;
    for (std::size_t j = 0; j < locators.size(); j++) {
      if (j == k) continue;
      denominator = field.multiplyUnchecked(denominator, field.multiplyUnchecked(locators[j], xiInverse) ^ 1);
    }
    if (denominator == 0) return std::nullopt;  // distinct locators make this unreachable
    int magnitude = field.multiplyUnchecked(omega.evaluateAt(xiInverse), field.inverseUnchecked(denominator));
    if (field.GeneratorBase() != 0) {
      const std::int64_t logPower =
          static_cast<std::int64_t>(field.logUnchecked(xiInverse)) * field.GeneratorBase();
      magnitude = field.multiplyUnchecked(magnitude, field.expMod(logPower));
    }
    const int position = n - 1 - field.logUnchecked(locators[k]);
    if (position < 0) return std::nullopt;
    corrections.emplace_back(position, magnitude);
  }

  int changed = 0;
  for (auto [position, magnitude] : corrections) {
    received[static_cast<std::size_t>(position)] ^= magnitude;
    if (magnitude != 0) changed++;
  }
  return changed;
}

}  // namespace Kodrin::Common::ReedSolomon
