// Writer: the interface of every symbology writer and of the multi-format dispatcher.
//
// Hints travel as `const EncodeHints*`: nullptr means "no hints", and a writer only reads the
// map for the duration of the call, so it never needs to share ownership of it. A caller that
// holds its hints in a shared_ptr passes `.get()`.
//
// Implementations override the five-argument encode and add `using Writer::encode;` so that the
// four-argument form stays visible on the derived class.
#pragma once

#include <string>

#include "kodrin/core/BarcodeFormat.h"
#include "kodrin/core/BitMatrix.h"
#include "kodrin/core/HintMap.h"

namespace Kodrin {

class Writer {
 public:
  virtual ~Writer() = default;

  // The same as the five-argument form without hints.
  BitMatrix encode(const std::string& contents, BarcodeFormat format, int width, int height) {
    return encode(contents, format, width, height, nullptr);
  }

  // Encodes `contents` as `format` into a matrix of at least width x height pixels (0 asks for the
  // smallest output). `hints` may be nullptr; keys the writer does not use are ignored.
  virtual BitMatrix encode(const std::string& contents, BarcodeFormat format, int width, int height,
                           const EncodeHints* hints) = 0;
};

}  // namespace Kodrin
