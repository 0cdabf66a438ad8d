// PCRE2 behind the Regex wrapper.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "kodrin/common/Regex.h"

#include <pcre2.h>

#include <cstdint>
#include <limits>

#include "kodrin/core/Errors.h"

namespace Kodrin::Common {

namespace {

// Sentinel for a capturing group that took no part in the match; start and end return it for such
// groups.
constexpr std::size_t UNSET = std::numeric_limits<std::size_t>::max();

// Frees the per-call match data on every return path, including the early nullopt and the
// bad_alloc throw.
struct MatchDataDeleter {
  void operator()(pcre2_match_data* data) const noexcept { pcre2_match_data_free(data); }
};
using MatchData = std::unique_ptr<pcre2_match_data, MatchDataDeleter>;

// PCRE2 refuses a null pointer even for an empty text.
PCRE2_SPTR units(std::string_view text) {
  return reinterpret_cast<PCRE2_SPTR>(text.data() != nullptr ? text.data() : "");
}

}  // namespace

void Regex::CodeDeleter::operator()(pcre2_real_code_8* code) const noexcept {
  pcre2_code_free(code);
}

Regex::Regex(std::string_view pattern, unsigned options) {
  // \d stays ASCII (no PCRE2_UCP); invalid UTF-8 in a subject is tolerated rather than an error,
  // since decoded barcode text is not guaranteed to be well formed.
  std::uint32_t flags = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
  if (options & CASELESS) flags |= PCRE2_CASELESS;
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  // The explicit length means the pattern need not be NUL-terminated and may contain NUL bytes.
  pcre2_code* code = pcre2_compile(units(pattern), pattern.size(), flags, &errorCode, &errorOffset, nullptr);
  if (code == nullptr) {
    // pcre2_get_error_message truncates a longer message to the buffer, so the exception text is
    // always terminated.
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(errorCode, message, sizeof message);
    throw ArgumentException("invalid regular expression '" + std::string(pattern) +
                            "': " + reinterpret_cast<const char*>(message));
  }
  // Ownership is taken only after a successful compile, so the failure path has nothing to free.
  code_.reset(code);
}

Regex::~Regex() = default;
Regex::Regex(Regex&& other) noexcept = default;
Regex& Regex::operator=(Regex&& other) noexcept = default;

std::optional<Regex::Match> Regex::run(std::string_view subject, std::size_t offset, bool anchored) const {
  // An offset past the end is answered with nullopt rather than a PCRE2 error. An offset equal to
  // the size still runs, so an empty match at the very end can be found.
  if (offset > subject.size()) return std::nullopt;
  // Sized from the pattern, so the ovector has a start/end pair for every capturing group plus
  // group 0.
  MatchData data(pcre2_match_data_create_from_pattern(code_.get(), nullptr));
  if (!data) throw std::bad_alloc();
  int rc = pcre2_match(code_.get(), units(subject), subject.size(), offset, anchored ? PCRE2_ANCHORED : 0,
                       data.get(), nullptr);
  // No match, and also a resource limit hit on hostile input: both mean "no match".
  if (rc < 0) return std::nullopt;
  std::uint32_t pairs = pcre2_get_ovector_count(data.get());
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
  Match match;
  match.subject_ = subject;
  // Pre-filling with UNSET keeps the groups PCRE2 reports as unset marked unset in the Match.
  match.offsets_.resize(2 * std::size_t{pairs}, UNSET);
  for (std::uint32_t i = 0; i < pairs; ++i) {
    if (ovector[2 * i] == PCRE2_UNSET) continue;
    match.offsets_[2 * i] = ovector[2 * i];
    match.offsets_[2 * i + 1] = ovector[2 * i + 1];
  }
  return match;
}

std::optional<Regex::Match> Regex::search(std::string_view subject, std::size_t startOffset) const {
  return run(subject, startOffset, false);
}

std::optional<Regex::Match> Regex::matchAt(std::string_view subject, std::size_t offset) const {
  return run(subject, offset, true);
}

std::string Regex::replaceAll(std::string_view subject, std::string_view replacement) const {
  MatchData data(pcre2_match_data_create_from_pattern(code_.get(), nullptr));
  if (!data) throw std::bad_alloc();
  // Spare room of 16 bytes covers small growth. With OVERFLOW_LENGTH, a NOMEMORY result reports
  // the size needed, so the second attempt gets a large enough buffer.
  std::string out(subject.size() + 16, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    PCRE2_SIZE length = out.size();
    int rc = pcre2_substitute(code_.get(), units(subject), subject.size(), 0,
                              PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH, data.get(), nullptr,
                              units(replacement), replacement.size(),
                              reinterpret_cast<PCRE2_UCHAR*>(out.data()), &length);
    if (rc >= 0) {
      // On success, length is the output length without the terminator, so the resize trims the
      // terminator and unused room.
      out.resize(length);
      return out;
    }
    if (rc != PCRE2_ERROR_NOMEMORY) break;
    out.assign(length + 1, '\0');  // the length needed, plus the terminator PCRE2 writes
  }
  // Any other error, or a second NOMEMORY, returns the subject unchanged.
  return std::string(subject);
}

std::vector<std::string> Regex::split(std::string_view subject) const {
  std::vector<std::string> pieces;
  std::size_t pieceStart = 0;
  std::size_t from = 0;
  // The condition lets `from` equal the size so a match at the very end is still looked for. For
  // "," over "a,,b" the pieces are "a", "" and "b".
  while (from <= subject.size()) {
    auto match = search(subject, from);
    if (!match) break;
    std::size_t start = match->start();
    std::size_t end = match->end();
    if (end == start) {
      // An empty match separates nothing; step over one byte to make progress.
      if (start >= subject.size()) break;
      // For "x*" over "ab", empty matches at 0 and 1 are stepped over and the one at 2 ends the
      // loop, so the result is the single piece "ab".
      from = start + 1;
      continue;
    }
    pieces.emplace_back(subject.substr(pieceStart, start - pieceStart));
    pieceStart = end;
    from = end;
  }
  pieces.emplace_back(subject.substr(pieceStart));
  return pieces;
}

// A negative group or one beyond the pattern's groups counts as absent. start and end then return
// UNSET and group returns an empty view.
bool Regex::Match::hasGroup(int group) const noexcept {
  if (group < 0) return false;
  auto index = 2 * static_cast<std::size_t>(group);
  return index < offsets_.size() && offsets_[index] != UNSET;
}

std::size_t Regex::Match::start(int group) const noexcept {
  return hasGroup(group) ? offsets_[2 * static_cast<std::size_t>(group)] : UNSET;
}

std::size_t Regex::Match::end(int group) const noexcept {
  return hasGroup(group) ? offsets_[2 * static_cast<std::size_t>(group) + 1] : UNSET;
}

std::string_view Regex::Match::group(int group) const noexcept {
  if (!hasGroup(group)) return {};
  // The view points into the caller's subject, not into the Match.
  return subject_.substr(start(group), end(group) - start(group));
}

}  // namespace Kodrin::Common
