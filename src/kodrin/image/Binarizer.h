// Turns a luminance source into black and white: single rows for the linear readers, the whole
// image as a matrix for the two-dimensional readers (a set bit is black). Binarizers are held by
// std::shared_ptr and keep scratch buffers, so one thread uses a binarizer at a time.
#pragma once

#include <memory>

#include "kodrin/core/BitArray.h"
#include "kodrin/core/BitMatrix.h"
#include "kodrin/image/LuminanceSource.h"

namespace Kodrin {

class Binarizer {
 public:
  virtual ~Binarizer() = default;
  Binarizer(const Binarizer&) = delete;
  Binarizer& operator=(const Binarizer&) = delete;

  // The source (never null). Inside this class and its subclasses the name LuminanceSource is
  // this accessor, so the type is spelled Kodrin::LuminanceSource there.
  const std::shared_ptr<Kodrin::LuminanceSource>& LuminanceSource() const noexcept { return source; }
  int Width() const noexcept { return source->Width(); }
  int Height() const noexcept { return source->Height(); }

  // The black pixels of row y written into `row` and a pointer to it, or nullptr when the row has
  // too little contrast to binarize. `row` is cleared and reused when it holds at least Width()
  // bits, else replaced by a fresh BitArray(Width()).
  virtual BitArray* getBlackRow(int y, BitArray& row) = 0;
  // The whole image binarized, or nullptr when no black point can be found. Callers must not
  // modify the matrix (a binarizer may hand the same object out again).
  virtual std::shared_ptr<const BitMatrix> BlackMatrix() = 0;
  // A fresh binarizer of the same kind over another source.
  virtual std::shared_ptr<Binarizer> createBinarizer(
      std::shared_ptr<Kodrin::LuminanceSource> source) const = 0;

 protected:
  // ArgumentException "Source must be non-null." when source is null.
  explicit Binarizer(std::shared_ptr<Kodrin::LuminanceSource> source);

 private:
  std::shared_ptr<Kodrin::LuminanceSource> source;
};

}  // namespace Kodrin
