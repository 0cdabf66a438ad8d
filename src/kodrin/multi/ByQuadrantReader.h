// ByQuadrantReader: a single-result Reader that tries the four quarters of the image and then its
// centre, for a small symbol that the whole image's scan misses among other content.
#pragma once

#include <memory>

#include "kodrin/reader/Reader.h"

namespace Kodrin::Multi {

class ByQuadrantReader : public Reader {
 public:
  explicit ByQuadrantReader(std::shared_ptr<Reader> delegate);

  using Reader::decode;
  // The first result of the wrapped reader on the half-width, half-height crops at top left, top
  // right, bottom left, bottom right and centre. Its points are in the coordinates of the crop it
  // came from: no offset is added.
  std::shared_ptr<Result> decode(BinaryBitmap& image, const DecodeHintsPtr& hints) override;
  void reset() override { delegate_->reset(); }

 private:
  std::shared_ptr<Reader> delegate_;
};

}  // namespace Kodrin::Multi
