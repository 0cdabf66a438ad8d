// Feeds arbitrary bytes to decoding by character-set name (and the encoding guess), and
// arbitrary text to encoding. Decoding must always produce valid UTF-8, and re-encoding text
// that came out of a single-byte Latin-1 decode must give the bytes back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "kodrin/common/CharacterSets.h"
#include "kodrin/common/StringUtils.h"

using Kodrin::Common::CharacterSets;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto& names = CharacterSets::supportedNames();
  static const char* const unsupported[] = {"", "UTF-7", "UTF-16", "KLINGON", "UTF-8//IGNORE"};
  const std::size_t choice = data[0] % (names.size() + std::size(unsupported));
  const std::string name = choice < names.size() ? names[choice] : unsupported[choice - names.size()];
  const std::span<const std::uint8_t> bytes(data + 1, size - 1);

  auto text = CharacterSets::decode(bytes, name);
  if (text.has_value() != (choice < names.size())) std::abort();
  if (text) {
    // Whatever came out is valid UTF-8: reading it as UTF-8 changes nothing.
    auto again = CharacterSets::decode(
        std::span(reinterpret_cast<const std::uint8_t*>(text->data()), text->size()), "UTF-8");
    if (again != text) std::abort();
    auto encoded = CharacterSets::tryEncode(*text, name);
    if (name == "ISO-8859-1" && encoded != std::vector<std::uint8_t>(bytes.begin(), bytes.end()))
      std::abort();
  }
  // The same bytes as (possibly invalid) UTF-8 text to encode.
  (void)CharacterSets::tryEncode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                 name);
  (void)Kodrin::Common::StringUtils::guessEncoding(bytes, nullptr);
  return 0;
}
