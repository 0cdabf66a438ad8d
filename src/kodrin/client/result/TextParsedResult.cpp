// Plain text result.
#include "kodrin/client/result/TextParsedResult.h"

namespace Kodrin::Client::Result {

// Either value may be absent; only the text goes into the display value, and the language is only
// stored.
TextParsedResult::TextParsedResult(OptionalString text, OptionalString language)
    : ParsedResult(ParsedResultType::TEXT), text_(std::move(text)), language_(std::move(language)) {
  maybeAppend(text_, displayResultValue_);
}

}  // namespace Kodrin::Client::Result
