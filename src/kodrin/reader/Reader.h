// Reader: the interface of every symbology reader and of the multi-format dispatcher.
//
// A reader returns the decoded Result, or nullptr when the image holds nothing it can read;
// "nothing found" is a normal outcome, never an exception.
//
// Hints travel as `std::shared_ptr<const DecodeHints>` (nullptr means "no hints"). Most readers only
// look at the map during the call; the multi-format dispatcher keeps the very map object, so that
// later changes made through the caller's options are seen by the readers it configured.
//
// Implementations override the two-argument decode and add `using Reader::decode;` so that the
// one-argument form stays visible on the derived class.
#pragma once

#include <memory>

#include "kodrin/core/HintMap.h"
#include "kodrin/core/Result.h"

namespace Kodrin {

class BinaryBitmap;

using DecodeHintsPtr = std::shared_ptr<const DecodeHints>;

class Reader {
 public:
  virtual ~Reader() = default;

  // The same as decode(image, nullptr).
  std::shared_ptr<Result> decode(BinaryBitmap& image) { return decode(image, nullptr); }

  // Locates and decodes a barcode in `image`; nullptr when none can be read.
  virtual std::shared_ptr<Result> decode(BinaryBitmap& image, const DecodeHintsPtr& hints) = 0;

  // Forgets any state kept from earlier calls (most readers keep none).
  virtual void reset() = 0;
};

}  // namespace Kodrin
