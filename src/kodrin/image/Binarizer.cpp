// The common part of every binarizer: a source that is never null.
#include "kodrin/image/Binarizer.h"

#include "kodrin/core/Errors.h"

namespace Kodrin {

Binarizer::Binarizer(std::shared_ptr<Kodrin::LuminanceSource> luminanceSource)
    : source(std::move(luminanceSource)) {
  if (!this->source) throw ArgumentException("Source must be non-null.");
}

}  // namespace Kodrin
