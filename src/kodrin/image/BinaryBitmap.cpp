// The bitmap readers receive: forwards rows, caches the black matrix, derives cropped and
// rotated bitmaps.
#include "kodrin/image/BinaryBitmap.h"

#include "kodrin/core/Errors.h"

namespace Kodrin {

BinaryBitmap::BinaryBitmap(std::shared_ptr<Kodrin::Binarizer> binarizerIn)
    : binarizer(std::move(binarizerIn)) {
  if (!this->binarizer) throw ArgumentException("Binarizer must be non-null.");
}

std::shared_ptr<const BitMatrix> BinaryBitmap::BlackMatrix() const {
  // Also cached here because the global binarizer recomputes its matrix on every call.
  if (!matrix) matrix = binarizer->BlackMatrix();
  return matrix;
}

std::shared_ptr<BinaryBitmap> BinaryBitmap::crop(int left, int top, int width, int height) const {
  return over(binarizer->LuminanceSource()->crop(left, top, width, height));
}

std::shared_ptr<BinaryBitmap> BinaryBitmap::rotateCounterClockwise() const {
  return over(binarizer->LuminanceSource()->rotateCounterClockwise());
}

std::shared_ptr<BinaryBitmap> BinaryBitmap::rotateCounterClockwise45() const {
  return over(binarizer->LuminanceSource()->rotateCounterClockwise45());
}

std::shared_ptr<BinaryBitmap> BinaryBitmap::over(std::shared_ptr<LuminanceSource> source) const {
  return std::make_shared<BinaryBitmap>(binarizer->createBinarizer(std::move(source)));
}

std::string BinaryBitmap::ToString() const {
  const auto m = BlackMatrix();
  return m ? m->ToString() : std::string();
}

}  // namespace Kodrin
