// ITFReader: Interleaved 2 of 5 from one binarized row: digit pairs, one in the bars and one in
// the spaces, between a start and an end guard with quiet zones.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "kodrin/oned/OneDReader.h"

namespace Kodrin::OneD {

class ITFReader : public OneDReader {
 public:
  // truncate(256 x 0.42) and truncate(256 x 0.78).
  static constexpr int MAX_AVG_VARIANCE = 107;
  static constexpr int MAX_INDIVIDUAL_VARIANCE = 199;
  static constexpr int DEFAULT_ALLOWED_LENGTHS[5] = {6, 8, 10, 12, 14};
  static constexpr int LARGEST_DEFAULT_ALLOWED_LENGTH = 14;

  ITFReader();

  // Reads ALLOWED_LENGTHS (an int list) and NEED_RESULT_POINT_CALLBACK.
  std::shared_ptr<Result> decodeRow(int rowNumber, const BitArray& row, const DecodeHintsPtr& hints) override;

  // The digit whose five widths best match `counters`, or nullopt.
  static std::optional<int> decodeDigit(std::span<const int> counters);

 private:
  std::optional<std::array<int, 2>> decodeStart(const BitArray& row);
  std::optional<std::array<int, 2>> decodeEnd(const BitArray& row);
  bool decodeMiddle(const BitArray& row, int payloadStart, int payloadEnd, std::string& result);
  bool validateQuietZone(const BitArray& row, int startPattern) const;
  static std::optional<std::array<int, 2>> findGuardPattern(const BitArray& row, int rowOffset,
                                                            std::span<const int> pattern,
                                                            std::span<int> counters);

  int narrowLineWidth_ = -1;  // set from the start guard of each row
  BitArray reversedRow_;      // the end guard is searched on the row read backwards
  std::string decodeRowResult_;
};

}  // namespace Kodrin::OneD
