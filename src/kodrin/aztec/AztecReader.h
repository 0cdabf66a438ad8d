// AztecReader: finds and decodes one Aztec symbol (compact or full range) in a binary bitmap.
#pragma once

#include <memory>

#include "kodrin/reader/Reader.h"

namespace Kodrin::Aztec {

class AztecReader : public Reader {
 public:
  AztecReader() = default;

  using Reader::decode;
  // nullptr when no Aztec symbol can be read; never throws for an unreadable image. Reads
  // NEED_RESULT_POINT_CALLBACK only. A symbol printed mirrored is read too.
  std::shared_ptr<Result> decode(BinaryBitmap& image, const DecodeHintsPtr& hints) override;
  void reset() override {}
};

}  // namespace Kodrin::Aztec
