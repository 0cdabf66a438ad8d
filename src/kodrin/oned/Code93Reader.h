// Code93Reader: Code 93 from one binarized row, with its two check characters and full-ASCII
// shift characters.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "kodrin/oned/OneDReader.h"

namespace Kodrin::OneD {

class Code93Reader : public OneDReader {
 public:
  // The 43 data characters, the four shift characters ('a' = ($), 'b' = (%), 'c' = (/), 'd' = (+))
  // and the start/stop character '*'.
  static constexpr std::string_view ALPHABET_STRING = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%abcd*";

  Code93Reader();

  std::shared_ptr<Result> decodeRow(int rowNumber, const BitArray& row, const DecodeHintsPtr& hints) override;

  // The nine-module pattern of six runs (bars as 1 bits), or -1 when a run is not 1 to 4 modules.
  static int toPattern(const std::array<int, 6>& counters);

 private:
  std::optional<std::array<int, 2>> findAsteriskPattern(const BitArray& row);

  std::string decodeRowResult_;
  std::array<int, 6> counters_{};
};

}  // namespace Kodrin::OneD
