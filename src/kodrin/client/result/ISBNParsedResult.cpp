// ISBN result.
#include "kodrin/client/result/ISBNParsedResult.h"

namespace Kodrin::Client::Result {

// The display text is the ISBN itself, or empty when the given string is empty.
ISBNParsedResult::ISBNParsedResult(std::string isbn)
    : ParsedResult(ParsedResultType::ISBN), isbn_(std::move(isbn)) {
  maybeAppend(isbn_, displayResultValue_);
}

}  // namespace Kodrin::Client::Result
