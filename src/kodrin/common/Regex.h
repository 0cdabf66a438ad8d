// A thin wrapper over PCRE2 for the content parsers: UTF-8 subjects, whole-input anchors (\A, \z),
// non-capturing groups, look-behind and caseless matching. A compiled expression is immutable and
// may be shared by any number of threads; every call allocates its own match data.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct pcre2_real_code_8;

namespace Kodrin::Common {

class Regex {
 public:
  enum Options : unsigned {
    NONE = 0,
    // Letters match without regard to case.
    CASELESS = 1u << 0,
  };

  // One successful match: byte offsets into the subject of the whole match (group 0) and of
  // each capturing group. The subject must outlive the match.
  class Match {
   public:
    // True when the group took part in the match.
    bool hasGroup(int group) const noexcept;
    std::size_t start(int group = 0) const noexcept;
    std::size_t end(int group = 0) const noexcept;
    // The matched text of the group; empty when the group did not take part.
    std::string_view group(int group = 0) const noexcept;

   private:
    friend class Regex;
    std::string_view subject_;
    std::vector<std::size_t> offsets_;  // start, end per group; SIZE_MAX for an unset group
  };

  // Throws ArgumentException when the pattern does not compile (a programming error: every
  // pattern of the library is a constant).
  explicit Regex(std::string_view pattern, unsigned options = NONE);
  ~Regex();
  Regex(Regex&& other) noexcept;
  Regex& operator=(Regex&& other) noexcept;
  Regex(const Regex&) = delete;
  Regex& operator=(const Regex&) = delete;

  // The leftmost match at or after startOffset, if any. Subjects may hold invalid UTF-8: such
  // bytes never match a character class, but they never make matching fail.
  std::optional<Match> search(std::string_view subject, std::size_t startOffset = 0) const;
  // A match that starts exactly at offset. Equivalent to asking whether the leftmost match starts
  // there, but without scanning the rest of the subject.
  std::optional<Match> matchAt(std::string_view subject, std::size_t offset = 0) const;
  bool isMatch(std::string_view subject) const { return search(subject).has_value(); }

  // Every match replaced; the replacement may refer to groups as $1 ... $9.
  std::string replaceAll(std::string_view subject, std::string_view replacement) const;
  // The pieces between the matches (empty pieces kept).
  std::vector<std::string> split(std::string_view subject) const;

 private:
  std::optional<Match> run(std::string_view subject, std::size_t offset, bool anchored) const;

  struct CodeDeleter {
    void operator()(pcre2_real_code_8* code) const noexcept;
  };
  std::unique_ptr<pcre2_real_code_8, CodeDeleter> code_;
};

}  // namespace Kodrin::Common
