// What readers receive: one binarizer over one source, with the black matrix computed on first
// request and cached. Held by std::shared_ptr; one reader thread uses a bitmap at a time.
#pragma once

#include <memory>
#include <string>

#include "kodrin/core/BitArray.h"
#include "kodrin/core/BitMatrix.h"
#include "kodrin/image/Binarizer.h"

namespace Kodrin {

class BinaryBitmap {
 public:
  // ArgumentException "Binarizer must be non-null." when binarizer is null.
  explicit BinaryBitmap(std::shared_ptr<Kodrin::Binarizer> binarizer);

  int Width() const noexcept { return binarizer->Width(); }
  int Height() const noexcept { return binarizer->Height(); }

  // Forwards to the binarizer (rows are never cached): a pointer to `row`, or nullptr when the
  // row has too little contrast.
  BitArray* getBlackRow(int y, BitArray& row) const { return binarizer->getBlackRow(y, row); }
  // The binarizer's matrix, fetched once and cached: repeated calls return the same object
  // (callers must not modify it); nullptr when no black point can be found.
  std::shared_ptr<const BitMatrix> BlackMatrix() const;

  // The grey source under the binarizer, for passes that binarize it another way.
  const std::shared_ptr<Kodrin::LuminanceSource>& Source() const noexcept {
    return binarizer->LuminanceSource();
  }
  bool CropSupported() const { return binarizer->LuminanceSource()->CropSupported(); }
  bool RotateSupported() const { return binarizer->LuminanceSource()->RotateSupported(); }
  // The operation applied to the source, under a fresh binarizer of the same kind.
  std::shared_ptr<BinaryBitmap> crop(int left, int top, int width, int height) const;
  std::shared_ptr<BinaryBitmap> rotateCounterClockwise() const;
  std::shared_ptr<BinaryBitmap> rotateCounterClockwise45() const;

  // The black matrix's text, or "" when there is none.
  std::string ToString() const;

  // A bitmap over another source (a derived or altered copy of this one's), under a fresh
  // binarizer of this one's kind.
  std::shared_ptr<BinaryBitmap> over(std::shared_ptr<LuminanceSource> source) const;

 private:
  std::shared_ptr<Kodrin::Binarizer> binarizer;
  mutable std::shared_ptr<const BitMatrix> matrix;
};

}  // namespace Kodrin
