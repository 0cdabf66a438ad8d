// iconv-backed conversion with a fixed table of names and a per-thread descriptor cache.
#include "kodrin/common/CharacterSets.h"

#include <errno.h>
#include <iconv.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include "kodrin/core/Errors.h"

namespace Kodrin::Common {

namespace {

struct CharsetEntry {
  const char* canonical;
  const char* iconvName;
  int unit;  // bytes skipped past an invalid sequence: the code unit of the encoding
  std::array<const char*, 6> aliases;
};

// Shift_JIS is taken as the Windows code page 932 variant: its single bytes are ASCII (0x5C is
// a backslash, not a yen sign), which is what text in barcodes and their readers expect, and it
// holds the NEC and IBM extension characters that the strict table lacks.
constexpr CharsetEntry CHARSETS[] = {
    {"UTF-8", "UTF-8", 1, {"UTF8"}},
    {"US-ASCII", "ASCII", 1, {"ASCII", "ISO646-US", "US"}},
    {"ISO-8859-1", "ISO-8859-1", 1, {"ISO8859_1", "LATIN1", "CP819", "ISO_8859-1"}},
    {"ISO-8859-2", "ISO-8859-2", 1, {"ISO8859_2", "LATIN2"}},
    {"ISO-8859-3", "ISO-8859-3", 1, {"ISO8859_3", "LATIN3"}},
    {"ISO-8859-4", "ISO-8859-4", 1, {"ISO8859_4", "LATIN4"}},
    {"ISO-8859-5", "ISO-8859-5", 1, {"ISO8859_5", "CYRILLIC"}},
    {"ISO-8859-6", "ISO-8859-6", 1, {"ISO8859_6", "ARABIC"}},
    {"ISO-8859-7", "ISO-8859-7", 1, {"ISO8859_7", "GREEK"}},
    {"ISO-8859-8", "ISO-8859-8", 1, {"ISO8859_8", "HEBREW"}},
    {"ISO-8859-9", "ISO-8859-9", 1, {"ISO8859_9", "LATIN5"}},
    {"ISO-8859-10", "ISO-8859-10", 1, {"ISO8859_10", "LATIN6"}},
    {"ISO-8859-11", "ISO-8859-11", 1, {"ISO8859_11", "TIS-620"}},
    {"ISO-8859-13", "ISO-8859-13", 1, {"ISO8859_13", "LATIN7"}},
    {"ISO-8859-14", "ISO-8859-14", 1, {"ISO8859_14", "LATIN8"}},
    {"ISO-8859-15", "ISO-8859-15", 1, {"ISO8859_15", "LATIN9"}},
    {"ISO-8859-16", "ISO-8859-16", 1, {"ISO8859_16", "LATIN10"}},
    {"CP437", "CP437", 1, {"IBM437", "437"}},
    {"Shift_JIS", "CP932", 1, {"SJIS", "MS_KANJI", "CP932", "WINDOWS-31J"}},
    {"EUC-JP", "EUC-JP", 1, {"EUC_JP", "EUCJP"}},
    {"windows-1250", "CP1250", 1, {"CP1250"}},
    {"windows-1251", "CP1251", 1, {"CP1251"}},
    {"windows-1252", "CP1252", 1, {"CP1252"}},
    {"windows-1253", "CP1253", 1, {"CP1253"}},
    {"windows-1254", "CP1254", 1, {"CP1254"}},
    {"windows-1255", "CP1255", 1, {"CP1255"}},
    {"windows-1256", "CP1256", 1, {"CP1256"}},
    {"windows-1257", "CP1257", 1, {"CP1257"}},
    {"windows-1258", "CP1258", 1, {"CP1258"}},
    {"KOI8-R", "KOI8-R", 1, {}},
    {"KOI8-U", "KOI8-U", 1, {}},
    {"UTF-16BE", "UTF-16BE", 2, {"UNICODEBIG", "UNICODEBIGUNMARKED"}},
    {"UTF-16LE", "UTF-16LE", 2, {"UNICODELITTLE", "UNICODELITTLEUNMARKED"}},
    {"UTF-32BE", "UTF-32BE", 4, {}},
    {"UTF-32LE", "UTF-32LE", 4, {}},
    {"Big5", "BIG5", 1, {"CN-BIG5", "CSBIG5"}},
    {"GB18030", "GB18030", 1, {}},
    {"GBK", "GBK", 1, {"CP936"}},
    {"GB2312", "GB2312", 1, {"EUC_CN", "EUC-CN", "EUCCN", "CSGB2312"}},
    {"EUC-KR", "EUC-KR", 1, {"EUC_KR", "EUCKR"}},
};

// Upper case with the separators dropped, so "iso8859_1", "ISO-8859-1" and "Iso 8859 1" meet.
std::string normalize(std::string_view name) {
  std::string key;
  key.reserve(name.size());
  for (char c : name) {
    if (c == '-' || c == '_' || c == ' ' || c == '.') continue;
    key += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return key;
}

const CharsetEntry* findEntry(std::string_view name) {
  const std::string key = normalize(name);
  if (key.empty()) return nullptr;
  for (const CharsetEntry& entry : CHARSETS) {
    if (normalize(entry.canonical) == key) return &entry;
    for (const char* alias : entry.aliases)
      if (alias != nullptr && normalize(alias) == key) return &entry;
  }
  return nullptr;
}

// iconv descriptors keep conversion state and must not be shared between threads, so each
// thread keeps its own few, reset before every use and closed when the thread ends.
class DescriptorCache {
 public:
  ~DescriptorCache() {
    for (auto& [key, cd] : entries_) iconv_close(cd);
  }

  iconv_t get(const char* to, const char* from) {
    std::string key = std::string(to) + '\n' + from;
    for (auto& [k, cd] : entries_) {
      if (k == key) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        return cd;
      }
    }
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return cd;
    if (entries_.size() >= MAX_ENTRIES) {
      iconv_close(entries_.front().second);
      entries_.erase(entries_.begin());
    }
    entries_.emplace_back(std::move(key), cd);
    return cd;
  }

 private:
  static constexpr std::size_t MAX_ENTRIES = 16;
  std::vector<std::pair<std::string, iconv_t>> entries_;
};

iconv_t descriptor(const char* to, const char* from) {
  thread_local DescriptorCache cache;
  return cache.get(to, from);
}

constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// The code point at the start of a UTF-8 sequence, or -1 when the sequence is malformed.
long leadingCodePoint(const char* p, std::size_t length) {
  if (length == 0) return -1;
  const unsigned lead = static_cast<unsigned char>(p[0]);
  if (lead < 0x80) return lead;
  const int extra = (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
  if (extra < 0 || length <= static_cast<std::size_t>(extra)) return -1;
  long cp = lead & (0x3Fu >> extra);
  for (int i = 1; i <= extra; i++) {
    const unsigned next = static_cast<unsigned char>(p[i]);
    if ((next & 0xC0) != 0x80) return -1;
    cp = cp << 6 | (next & 0x3F);
  }
  static constexpr long MIN[] = {0, 0x80, 0x800, 0x10000};
  if (cp < MIN[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  return cp;
}

// Ends a conversion: writes out whatever the descriptor still holds back.
template <class Sink>
void flush(iconv_t cd, Sink sink) {
  std::array<char, 64> chunk;
  for (;;) {
    char* out = chunk.data();
    std::size_t outLeft = chunk.size();
    const std::size_t rc = iconv(cd, nullptr, nullptr, &out, &outLeft);
    const int error = errno;
    sink(chunk.data(), static_cast<const char*>(out));
    if (rc != static_cast<std::size_t>(-1) || error != E2BIG) break;
  }
}

enum class EncodeFailure { None, Unsupported, Unrepresentable, InvalidInput };

struct EncodeOutcome {
  std::vector<std::uint8_t> bytes;
  EncodeFailure failure = EncodeFailure::None;
  long codePoint = -1;
};

EncodeOutcome encodeWith(std::string_view text, std::string_view name) {
  EncodeOutcome outcome;
  const CharsetEntry* entry = findEntry(name);
  iconv_t cd = entry ? descriptor(entry->iconvName, "UTF-8") : reinterpret_cast<iconv_t>(-1);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    outcome.failure = EncodeFailure::Unsupported;
    return outcome;
  }
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  std::array<char, 4096> chunk;
  const auto fail = [&](EncodeFailure failure, long codePoint) {
    outcome.bytes.clear();
    outcome.failure = failure;
    outcome.codePoint = codePoint;
    return outcome;
  };
  while (inLeft > 0) {
    char* out = chunk.data();
    std::size_t outLeft = chunk.size();
    const std::size_t rc = iconv(cd, &in, &inLeft, &out, &outLeft);
    const int error = errno;
    outcome.bytes.insert(outcome.bytes.end(), chunk.data(), out);
    if (rc == static_cast<std::size_t>(-1)) {
      if (error == E2BIG) continue;
      const long cp = leadingCodePoint(in, inLeft);
      return fail(error == EILSEQ && cp >= 0 ? EncodeFailure::Unrepresentable : EncodeFailure::InvalidInput,
                  cp);
    }
    // A positive count means iconv substituted something it could not map exactly.
    if (rc > 0) return fail(EncodeFailure::Unrepresentable, -1);
  }
  // Return any shift state to the initial one (a no-op for the stateless sets).
  flush(cd,
        [&](const char* begin, const char* end) { outcome.bytes.insert(outcome.bytes.end(), begin, end); });
  return outcome;
}

}  // namespace

const std::vector<std::string>& CharacterSets::supportedNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> result;
    for (const CharsetEntry& entry : CHARSETS) result.emplace_back(entry.canonical);
    return result;
  }();
  return names;
}

std::optional<std::string> CharacterSets::canonicalName(std::string_view name) {
  const CharsetEntry* entry = findEntry(name);
  if (entry == nullptr) return std::nullopt;
  return std::string(entry->canonical);
}

std::optional<std::string> CharacterSets::decode(std::span<const std::uint8_t> bytes, std::string_view name) {
  const CharsetEntry* entry = findEntry(name);
  if (entry == nullptr) return std::nullopt;
  iconv_t cd = descriptor("UTF-8", entry->iconvName);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;

  std::string text;
  text.reserve(bytes.size() + bytes.size() / 2);
  char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes.data()));
  std::size_t inLeft = bytes.size();
  std::array<char, 4096> chunk;
  const auto append = [&text](const char* begin, const char* end) { text.append(begin, end); };
  while (inLeft > 0) {
    char* out = chunk.data();
    std::size_t outLeft = chunk.size();
    std::size_t rc = iconv(cd, &in, &inLeft, &out, &outLeft);
    const int error = errno;
    text.append(chunk.data(), out);
    if (rc != static_cast<std::size_t>(-1) || error == E2BIG) continue;
    // An invalid sequence (EILSEQ) or one cut off by the end of the input (EINVAL): one U+FFFD
    // in its place, then carry on after one code unit with a fresh conversion state. What the
    // decoder held back comes before it.
    flush(cd, append);
    text += REPLACEMENT;
    if (error == EINVAL) break;
    const std::size_t skip = std::min(inLeft, static_cast<std::size_t>(entry->unit));
    in += skip;
    inLeft -= skip;
  }
  // Some decoders hold a character back until they see whether a combining mark follows
  // (windows-1255, windows-1258); the final call hands it over.
  flush(cd, append);
  return text;
}

std::optional<std::vector<std::uint8_t>> CharacterSets::tryEncode(std::string_view text,
                                                                  std::string_view name) {
  EncodeOutcome outcome = encodeWith(text, name);
  if (outcome.failure != EncodeFailure::None) return std::nullopt;
  return std::move(outcome.bytes);
}

std::vector<std::uint8_t> CharacterSets::encode(std::string_view text, std::string_view name) {
  EncodeOutcome outcome = encodeWith(text, name);
  switch (outcome.failure) {
    case EncodeFailure::None:
      return std::move(outcome.bytes);
    case EncodeFailure::Unsupported:
      throw WriterException("Unsupported character set: " + std::string(name));
    case EncodeFailure::InvalidInput:
      throw WriterException("Text is not valid UTF-8");
    case EncodeFailure::Unrepresentable:
      break;
  }
  if (outcome.codePoint < 0) throw WriterException("Text cannot be encoded in " + std::string(name));
  char buf[24];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(outcome.codePoint));
  throw WriterException("Character " + std::string(buf) + " cannot be encoded in " + std::string(name));
}

}  // namespace Kodrin::Common
