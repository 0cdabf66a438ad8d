// A book number (ISBN-13, an EAN-13 in the 978/979 ranges).
#pragma once

#include "kodrin/client/result/ParsedResult.h"

namespace Kodrin::Client::Result {

class ISBNParsedResult : public ParsedResult {
 public:
  explicit ISBNParsedResult(std::string isbn);

  const std::string& ISBN() const noexcept { return isbn_; }

 private:
  std::string isbn_;
};

}  // namespace Kodrin::Client::Result
