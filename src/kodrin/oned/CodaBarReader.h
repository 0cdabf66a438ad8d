// CodaBarReader: Codabar from one binarized row, with the A/B/C/D start and stop characters.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kodrin/oned/OneDReader.h"

namespace Kodrin::OneD {

class CodaBarReader : public OneDReader {
 public:
  // truncate(256 x 2.0) and truncate(256 x 1.5): the widest a wide element may be, relative to
  // the mean of its kind, and the allowance added to it.
  static constexpr int MAX_ACCEPTABLE = 512;
  static constexpr int PADDING = 384;
  // A symbol needs more characters than this, start and stop included.
  static constexpr int MIN_CHARACTER_LENGTH = 3;

  CodaBarReader();

  // Reads RETURN_CODABAR_START_END (presence: keep the start and stop letters in the text) and
  // NEED_RESULT_POINT_CALLBACK.
  std::shared_ptr<Result> decodeRow(int rowNumber, const BitArray& row, const DecodeHintsPtr& hints) override;

 private:
  bool setCounters(const BitArray& row);
  int findStartPattern() const;
  int toNarrowWidePattern(int position) const;
  bool validatePattern(int start) const;
  std::int64_t runsSum(int from, int count) const;

  std::string decodeRowResult_;  // indices into the alphabet while reading, characters after
  std::vector<int> counters_;    // every run of the row from its first white module
  int counterLength_ = 0;
};

}  // namespace Kodrin::OneD
