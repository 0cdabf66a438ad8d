// Check words are the remainder of data·x^ecBytes divided by the generator polynomial.
#include "kodrin/common/reedsolomon/ReedSolomonEncoder.h"

#include <algorithm>
#include <climits>

#include "kodrin/core/Errors.h"

namespace Kodrin::Common::ReedSolomon {

ReedSolomonEncoder::ReedSolomonEncoder(const GenericGF& field) : field_(&field) {
  cachedGenerators_.push_back(field.One());
}

const GenericGFPoly& ReedSolomonEncoder::buildGenerator(int degree) {
  // A generator of degree >= Size() would repeat a root and no longer define a Reed-Solomon code.
  if (degree < 0 || degree > field_->Size() - 1)
    throw ArgumentException("Too many error correction bytes for this field");
  for (int d = static_cast<int>(cachedGenerators_.size()); d <= degree; d++) {
    const GenericGFPoly& last = cachedGenerators_.back();
    const int root = field_->expMod(static_cast<std::int64_t>(d) - 1 + field_->GeneratorBase());
    GenericGFPoly next = last.multiply(GenericGFPoly(*field_, {1, root}));
    cachedGenerators_.push_back(std::move(next));
  }
  return cachedGenerators_[static_cast<std::size_t>(degree)];
}

void ReedSolomonEncoder::encode(std::span<int> toEncode, int ecBytes) {
  if (ecBytes <= 0) throw ArgumentException("No error correction bytes");
  if (toEncode.size() > static_cast<std::size_t>(INT_MAX)) throw ArgumentException("No data bytes provided");
  const int dataBytes = static_cast<int>(toEncode.size()) - ecBytes;
  if (dataBytes <= 0) throw ArgumentException("No data bytes provided");
  const GenericGF& field = *field_;
  const std::span<const int> data = toEncode.first(static_cast<std::size_t>(dataBytes));
  if (!std::all_of(data.begin(), data.end(), [&](int v) { return field.contains(v); }))
    throw ArgumentException("Data value lies outside the field");
  const std::vector<int>& generator = buildGenerator(ecBytes).Coefficients();

  // Long division of data·x^ecBytes by the monic generator, keeping only the running remainder
  // (a shift register of ecBytes entries): the same remainder as dividing the full polynomials.
  const std::span<int> check = toEncode.last(static_cast<std::size_t>(ecBytes));
  std::fill(check.begin(), check.end(), 0);
  for (int value : data) {
    const int factor = value ^ check[0];
    std::copy(check.begin() + 1, check.end(), check.begin());
    check.back() = 0;
    if (factor == 0) continue;
    for (std::size_t k = 0; k < check.size(); k++)
      check[k] ^= field.multiplyUnchecked(generator[k + 1], factor);
  }
}

}  // namespace Kodrin::Common::ReedSolomon
