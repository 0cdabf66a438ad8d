// Character-set conversion by name, over iconv: the one place in the library that converts
// between UTF-8 text and bytes in another character set.
//
// Policy: decoding never fails on content: bytes that are invalid in the named set become
// U+FFFD. Encoding never substitutes: a character the target set cannot hold makes it fail.
// UTF-16 and UTF-32 output carry no byte-order mark. Names are matched ignoring ASCII case and
// the separators '-', '_', ' ' and '.', against a fixed list (supportedNames) and its aliases;
// any other name is unsupported, and every operation reports that rather than guessing.
//
// Thread-safe: conversion descriptors are cached per thread, never shared.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Kodrin::Common {

class CharacterSets {
 public:
  // The canonical names of every supported character set, in a fixed order.
  static const std::vector<std::string>& supportedNames();
  // The canonical name `name` stands for ("sjis" -> "Shift_JIS"), or std::nullopt.
  static std::optional<std::string> canonicalName(std::string_view name);
  static bool isSupported(std::string_view name) { return canonicalName(name).has_value(); }

  // `bytes` in character set `name`, as UTF-8; std::nullopt only when the name is unsupported.
  static std::optional<std::string> decode(std::span<const std::uint8_t> bytes, std::string_view name);

  // UTF-8 `text` as bytes in character set `name`; std::nullopt when the name is unsupported, the
  // text is not valid UTF-8, or it holds a character the set cannot represent.
  static std::optional<std::vector<std::uint8_t>> tryEncode(std::string_view text, std::string_view name);
  // As tryEncode, raising WriterException with the reason instead: "Unsupported character set:
  // <name>", "Character U+XXXX cannot be encoded in <name>", or "Text is not valid UTF-8".
  static std::vector<std::uint8_t> encode(std::string_view text, std::string_view name);
};

}  // namespace Kodrin::Common
