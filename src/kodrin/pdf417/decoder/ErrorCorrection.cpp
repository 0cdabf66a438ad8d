// PDF417 error correction: syndromes, the extended Euclidean algorithm for the error locator and
// evaluator, Chien search for the locations and Forney's formula for the magnitudes.
#include "kodrin/pdf417/decoder/ErrorCorrection.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "kodrin/pdf417/decoder/ModulusPoly.h"

namespace Kodrin::PDF417::Internal {

namespace {

// S[k - i] = R(3^i) for i = k..1, the highest-order syndrome first. All zero means no error.
std::vector<int> syndromes(const ModulusGF& field, const ModulusPoly& received, int numECCodewords,
                           bool& allZero) {
  std::vector<int> s(static_cast<std::size_t>(numECCodewords), 0);
  allZero = true;
  for (int i = numECCodewords; i > 0; i--) {
    const int eval = received.evaluateAt(field.exp(i));
    s[static_cast<std::size_t>(numECCodewords - i)] = eval;
    if (eval != 0) allZero = false;
  }
  return s;
}

// Extended Euclid on x^R and the syndrome polynomial until the remainder's degree drops below
// (R + e) / 2, e the number of known erasures (0 for errors only): t becomes the error locator
// sigma, r the error evaluator omega (both scaled so that sigma(0) = 1).
std::optional<std::pair<ModulusPoly, ModulusPoly>> runEuclideanAlgorithm(const ModulusGF& field,
                                                                         ModulusPoly a, ModulusPoly b, int R,
                                                                         int e = 0) {
  if (a.Degree() < b.Degree()) std::swap(a, b);
  ModulusPoly rLast = a;
  ModulusPoly r = b;
  ModulusPoly tLast = field.Zero();
  ModulusPoly t = field.One();
  while (2 * r.Degree() >= R + e) {
    ModulusPoly rLastLast = rLast;
    ModulusPoly tLastLast = tLast;
    rLast = r;
    tLast = t;
    if (rLast.isZero()) return std::nullopt;  // Euclid ran out early: more errors than the symbol can locate
    r = rLastLast;
    ModulusPoly q = field.Zero();
    const int dltInverse = field.inverse(rLast.getCoefficient(rLast.Degree()));
    while (r.Degree() >= rLast.Degree() && !r.isZero()) {
      const int degreeDiff = r.Degree() - rLast.Degree();
      const int scale = field.multiply(r.getCoefficient(r.Degree()), dltInverse);
      q = q.add(field.buildMonomial(degreeDiff, scale));
      r = r.subtract(rLast.multiplyByMonomial(degreeDiff, scale));
    }
    t = q.multiply(tLast).subtract(tLastLast).negative();
  }
  const int sigmaTildeAtZero = t.getCoefficient(0);
  if (sigmaTildeAtZero == 0) return std::nullopt;
  const int inverse = field.inverse(sigmaTildeAtZero);
  return std::make_pair(t.multiply(inverse), r.multiply(inverse));
}

// Chien search: the roots of sigma are the inverses of the error locations.
std::optional<std::vector<int>> findErrorLocations(const ModulusGF& field, const ModulusPoly& errorLocator) {
  const int numErrors = errorLocator.Degree();
  std::vector<int> result;
  result.reserve(static_cast<std::size_t>(numErrors));
  for (int i = 1; i < field.Size() && static_cast<int>(result.size()) < numErrors; i++)
    if (errorLocator.evaluateAt(i) == 0) result.push_back(field.inverse(i));
  if (static_cast<int>(result.size()) != numErrors) return std::nullopt;
  return result;
}

// Forney: e = -omega(X^-1) / sigma'(X^-1), sigma' the formal derivative of sigma.
std::optional<std::vector<int>> findErrorMagnitudes(const ModulusGF& field, const ModulusPoly& errorEvaluator,
                                                    const ModulusPoly& errorLocator,
                                                    const std::vector<int>& locations) {
  const int degree = errorLocator.Degree();
  std::vector<int> derivativeCoefficients(static_cast<std::size_t>(std::max(degree, 1)), 0);
  for (int i = 1; i <= degree; i++)
    derivativeCoefficients[static_cast<std::size_t>(degree - i)] =
        field.multiply(i, errorLocator.getCoefficient(i));
  const ModulusPoly formalDerivative(field, std::move(derivativeCoefficients));
  std::vector<int> result;
  result.reserve(locations.size());
  for (int location : locations) {
    const int xiInverse = field.inverse(location);
    const int numerator = field.subtract(0, errorEvaluator.evaluateAt(xiInverse));
    const int denominator = formalDerivative.evaluateAt(xiInverse);
    if (denominator == 0) return std::nullopt;  // a repeated root: not a correctable pattern
    result.push_back(field.multiply(numerator, field.inverse(denominator)));
  }
  return result;
}

// Adds the magnitudes at their locations to a copy of `received` and checks that the result is a
// codeword of the code; nullopt when a location falls outside the codewords or the syndromes of
// the result are not all zero (more errors than the symbol can correct).
std::optional<std::vector<int>> applyCorrection(const ModulusGF& field, std::span<const int> received,
                                                const std::vector<int>& locations,
                                                const std::vector<int>& magnitudes, int numECCodewords) {
  std::vector<int> corrected(received.begin(), received.end());
  for (std::size_t i = 0; i < locations.size(); i++) {
    const int position = static_cast<int>(corrected.size()) - 1 - field.log(locations[i]);
    if (position < 0) return std::nullopt;
    auto& c = corrected[static_cast<std::size_t>(position)];
    c = field.subtract(c, magnitudes[i]);
  }
  bool nowClean = true;
  syndromes(field, ModulusPoly(field, corrected), numECCodewords, nowClean);
  if (!nowClean) return std::nullopt;
  return corrected;
}

bool inField(const ModulusGF& field, std::span<const int> received) {
  return std::all_of(received.begin(), received.end(), [&](int c) { return c >= 0 && c < field.Size(); });
}

}  // namespace

bool ErrorCorrection::decodeWithErasures(std::span<int> received, int numECCodewords,
                                         std::span<const int> erasures, int spareSyndromes,
                                         int& errorsCorrected) const {
  errorsCorrected = 0;
  if (received.empty() || numECCodewords < 0 || static_cast<std::size_t>(numECCodewords) >= received.size() ||
      spareSyndromes < 0)
    return false;
  if (!inField(field_, received)) return false;
  // Locations are powers of 3, which repeat after 928 codewords.
  const auto n = static_cast<int>(received.size());
  if (n >= field_.Size()) return false;
  std::vector<int> positions(erasures.begin(), erasures.end());
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  if (std::any_of(positions.begin(), positions.end(), [n](int p) { return p < 0 || p >= n; })) return false;
  const int e = static_cast<int>(positions.size());
  // Each erasure uses one syndrome, each unknown error two; `spareSyndromes` stay unused so that
  // a word too damaged to correct is told apart from a correctable one.
  if (e + spareSyndromes > numECCodewords) return false;

  const ModulusPoly poly(field_, std::vector<int>(received.begin(), received.end()));
  bool noError = true;
  auto s = syndromes(field_, poly, numECCodewords, noError);
  if (noError) return true;
  const ModulusPoly syndrome(field_, std::move(s));

  // Erasure locator Gamma(x) = prod (1 - X_j x), X_j = 3^(n - 1 - position).
  ModulusPoly gamma = field_.One();
  for (int p : positions) {
    const int location = field_.exp(n - 1 - p);
    gamma = gamma.multiply(ModulusPoly(field_, {field_.subtract(0, location), 1}));
  }
  // Modified syndrome Xi = S Gamma mod x^R: the key equation Xi Lambda = Omega (mod x^R) holds for
  // the locator Lambda of the unknown errors alone.
  const ModulusPoly product = syndrome.multiply(gamma);
  std::vector<int> low(static_cast<std::size_t>(numECCodewords), 0);
  for (int i = 0; i < numECCodewords; i++)
    low[static_cast<std::size_t>(numECCodewords - 1 - i)] = product.getCoefficient(i);
  const ModulusPoly xi(field_, std::move(low));

  const auto lambdaOmega =
      runEuclideanAlgorithm(field_, field_.buildMonomial(numECCodewords, 1), xi, numECCodewords, e);
  if (!lambdaOmega) return false;
  const auto& [lambda, omega] = *lambdaOmega;
  const int errors = lambda.Degree();
  if (2 * errors + e + spareSyndromes > numECCodewords) return false;
  // The whole locator sigma = Lambda Gamma: its roots are the erasures and the errors.
  const ModulusPoly sigma = lambda.multiply(gamma);
  const auto locations = findErrorLocations(field_, sigma);
  if (!locations) return false;
  const auto magnitudes = findErrorMagnitudes(field_, omega, sigma, *locations);
  if (!magnitudes) return false;
  const auto corrected = applyCorrection(field_, received, *locations, *magnitudes, numECCodewords);
  if (!corrected) return false;
  std::copy(corrected->begin(), corrected->end(), received.begin());
  errorsCorrected = errors;
  return true;
}

bool ErrorCorrection::decode(std::span<int> received, int numECCodewords, std::span<const int> /*erasures*/,
                             int& errorsCorrected) const {
  errorsCorrected = 0;
  if (received.empty() || numECCodewords < 0 || static_cast<std::size_t>(numECCodewords) >= received.size())
    return false;
  // A misread codeword may fall outside the field; it must never index the field tables.
  if (!inField(field_, received)) return false;

  const ModulusPoly poly(field_, std::vector<int>(received.begin(), received.end()));
  bool noError = true;
  auto s = syndromes(field_, poly, numECCodewords, noError);
  if (noError) return true;

  const ModulusPoly syndrome(field_, std::move(s));
  const auto sigmaOmega =
      runEuclideanAlgorithm(field_, field_.buildMonomial(numECCodewords, 1), syndrome, numECCodewords);
  if (!sigmaOmega) return false;
  const auto& [sigma, omega] = *sigmaOmega;
  const auto locations = findErrorLocations(field_, sigma);
  if (!locations) return false;
  const auto magnitudes = findErrorMagnitudes(field_, omega, sigma, *locations);
  if (!magnitudes) return false;

  // Refuse a "correction" that does not give a codeword of the code (possible when there were
  // more errors than the symbol can correct).
  const auto corrected = applyCorrection(field_, received, *locations, *magnitudes, numECCodewords);
  if (!corrected) return false;
  std::copy(corrected->begin(), corrected->end(), received.begin());
  errorsCorrected = static_cast<int>(locations->size());
  return true;
}

}  // namespace Kodrin::PDF417::Internal
