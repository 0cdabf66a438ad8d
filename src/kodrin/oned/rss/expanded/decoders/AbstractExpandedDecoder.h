// The decoders of an RSS Expanded payload, one per encodation method of ISO/IEC 24724: the
// method header at the start of the payload selects the decoder, which turns the payload into
// the bracketed GS1 text "(01)...(3103)...".
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kodrin/core/BitArray.h"
#include "kodrin/oned/rss/expanded/decoders/GeneralAppIdDecoder.h"

namespace Kodrin::OneD::RSS::Expanded::Decoders {

class AbstractExpandedDecoder {
 public:
  explicit AbstractExpandedDecoder(const BitArray& information)
      : information_(information), generalDecoder_(information_) {}
  virtual ~AbstractExpandedDecoder() = default;
  AbstractExpandedDecoder(const AbstractExpandedDecoder&) = delete;
  AbstractExpandedDecoder& operator=(const AbstractExpandedDecoder&) = delete;

  // The text of the payload, or nullopt when the payload does not have the method's shape.
  // FormatException when the general-purpose field holds a digit pair that cannot be.
  virtual std::optional<std::string> parseInformation() = 0;

  // The decoder of the payload's method. InvalidOperationException "unknown decoder: " + the
  // payload's bits for a header no method has (none with the methods defined), IndexOutOfRange
  // for a payload too short for its header.
  static std::unique_ptr<AbstractExpandedDecoder> createDecoder(const BitArray& information);

 protected:
  const BitArray& Information() const noexcept { return information_; }
  GeneralAppIdDecoder& GeneralDecoder() noexcept { return generalDecoder_; }

 private:
  BitArray information_;  // a copy, so the decoder owns what its general decoder reads
  GeneralAppIdDecoder generalDecoder_;
};

// Method 1: (01) with its first digit given, then any AIs.
class AnyAIDecoder : public AbstractExpandedDecoder {
 public:
  static constexpr int HEADER_SIZE = 2 + 1 + 2;
  using AbstractExpandedDecoder::AbstractExpandedDecoder;
  std::optional<std::string> parseInformation() override;
};

// The methods that start with a GTIN whose first digit is 9 (implied) or given, compressed into
// four blocks of three digits.
class AI01decoder : public AbstractExpandedDecoder {
 public:
  static constexpr int GTIN_SIZE = 40;
  using AbstractExpandedDecoder::AbstractExpandedDecoder;

 protected:
  // "(01)9" and the twelve compressed digits from `currentPos`, then the check digit; false when a
  // block is above 999.
  bool encodeCompressedGtin(std::string& buf, int currentPos);
  bool encodeCompressedGtinWithoutAI(std::string& buf, int currentPos, std::size_t initialBufferPosition);

 public:
  // The GS1 mod-10 check digit of the thirteen digits at `currentPos` of `buf`, appended.
  static void appendCheckDigit(std::string& buf, std::size_t currentPos);
};

class AI01AndOtherAIs : public AI01decoder {
 public:
  static constexpr int HEADER_SIZE = 1 + 1 + 2;
  using AI01decoder::AI01decoder;
  std::optional<std::string> parseInformation() override;
};

// The methods with a compressed weight after the GTIN.
class AI01weightDecoder : public AI01decoder {
 public:
  using AI01decoder::AI01decoder;

 protected:
  // The weight's AI and its six digits; false when the number encodes no valid AI.
  bool encodeCompressedWeight(std::string& buf, int currentPos, int weightSize);
  virtual bool addWeightCode(std::string& buf, int weight) = 0;
  virtual int checkWeight(int weight) = 0;
};

class AI013x0xDecoder : public AI01weightDecoder {
 public:
  static constexpr int HEADER_SIZE = 4 + 1;
  static constexpr int WEIGHT_SIZE = 15;
  using AI01weightDecoder::AI01weightDecoder;
  std::optional<std::string> parseInformation() override;
};

// (01) and a net weight in kg with three decimals (3103).
class AI013103decoder : public AI013x0xDecoder {
 public:
  using AI013x0xDecoder::AI013x0xDecoder;

 protected:
  bool addWeightCode(std::string& buf, int weight) override;
  int checkWeight(int weight) override;
};

// (01) and a net weight in pounds with two or three decimals (3202/3203).
class AI01320xDecoder : public AI013x0xDecoder {
 public:
  using AI013x0xDecoder::AI013x0xDecoder;

 protected:
  bool addWeightCode(std::string& buf, int weight) override;
  int checkWeight(int weight) override;
};

// (01) and a price (392x) in the general-purpose field.
class AI01392xDecoder : public AI01decoder {
 public:
  static constexpr int HEADER_SIZE = 5 + 1 + 2;
  static constexpr int LAST_DIGIT_SIZE = 2;
  using AI01decoder::AI01decoder;
  std::optional<std::string> parseInformation() override;
};

// (01) and a price with its ISO currency (393x).
class AI01393xDecoder : public AI01decoder {
 public:
  static constexpr int HEADER_SIZE = 5 + 1 + 2;
  static constexpr int LAST_DIGIT_SIZE = 2;
  static constexpr int FIRST_THREE_DIGITS_SIZE = 10;
  using AI01decoder::AI01decoder;
  std::optional<std::string> parseInformation() override;
};

// (01), a weight (310x or 320x) and optionally a date (11, 13, 15 or 17).
class AI013x0x1xDecoder : public AI01weightDecoder {
 public:
  static constexpr int HEADER_SIZE = 7 + 1;
  static constexpr int WEIGHT_SIZE = 20;
  static constexpr int DATE_SIZE = 16;
  AI013x0x1xDecoder(const BitArray& information, std::string firstAIdigits, std::string dateCode)
      : AI01weightDecoder(information),
        firstAIdigits_(std::move(firstAIdigits)),
        dateCode_(std::move(dateCode)) {}
  std::optional<std::string> parseInformation() override;

 protected:
  bool addWeightCode(std::string& buf, int weight) override;
  int checkWeight(int weight) override;

 private:
  bool encodeCompressedDate(std::string& buf, int currentPos);
  std::string firstAIdigits_;
  std::string dateCode_;
};

}  // namespace Kodrin::OneD::RSS::Expanded::Decoders
