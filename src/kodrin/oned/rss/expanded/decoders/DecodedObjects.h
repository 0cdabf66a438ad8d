// The small values the general-purpose decoder passes around: a decoded digit pair, a decoded
// character, the text of one field, the outcome of one block, and the parsing position and mode.
#pragma once

#include <optional>
#include <string>

#include "kodrin/core/Errors.h"

namespace Kodrin::OneD::RSS::Expanded::Decoders {

// Anything decoded from the payload knows where the next read begins.
class DecodedObject {
 public:
  explicit DecodedObject(int newPosition) noexcept : newPosition_(newPosition) {}
  int NewPosition() const noexcept { return newPosition_; }

 private:
  int newPosition_;
};

// Two digits of the numeric encodation, either of which may be FNC1 (10).
class DecodedNumeric : public DecodedObject {
 public:
  static constexpr int FNC1 = 10;
  // FormatException when a digit is outside 0..10.
  DecodedNumeric(int newPosition, int firstDigit, int secondDigit) : DecodedObject(newPosition) {
    if (firstDigit < 0 || firstDigit > 10 || secondDigit < 0 || secondDigit > 10) throw FormatException();
    firstDigit_ = firstDigit;
    secondDigit_ = secondDigit;
  }
  int FirstDigit() const noexcept { return firstDigit_; }
  int SecondDigit() const noexcept { return secondDigit_; }
  bool isFirstDigitFNC1() const noexcept { return firstDigit_ == FNC1; }
  bool isSecondDigitFNC1() const noexcept { return secondDigit_ == FNC1; }

 private:
  int firstDigit_ = 0;
  int secondDigit_ = 0;
};

// One character of the alphanumeric or ISO/IEC 646 encodation; '$' stands for FNC1.
class DecodedChar : public DecodedObject {
 public:
  static constexpr char FNC1 = '$';
  DecodedChar(int newPosition, char value) noexcept : DecodedObject(newPosition), value_(value) {}
  char Value() const noexcept { return value_; }
  bool isFNC1() const noexcept { return value_ == FNC1; }

 private:
  char value_;
};

// The text decoded up to a field's end, and the digit that followed an FNC1 inside a digit
// pair (it belongs to the next field).
class DecodedInformation : public DecodedObject {
 public:
  DecodedInformation(int newPosition, std::string newString, std::optional<int> remainingValue = std::nullopt)
      : DecodedObject(newPosition), newString_(std::move(newString)), remainingValue_(remainingValue) {}
  const std::string& NewString() const noexcept { return newString_; }
  bool isRemaining() const noexcept { return remainingValue_.has_value(); }
  int RemainingValue() const noexcept { return remainingValue_.value_or(0); }

 private:
  std::string newString_;
  std::optional<int> remainingValue_;
};

// What a block of one encodation ended with: the field's text when it ended at an FNC1.
class BlockParsedResult {
 public:
  explicit BlockParsedResult(bool finished = false) noexcept : finished_(finished) {}
  BlockParsedResult(DecodedInformation information, bool finished)
      : information_(std::move(information)), finished_(finished) {}
  const std::optional<DecodedInformation>& DecodedInformationValue() const noexcept { return information_; }
  bool isFinished() const noexcept { return finished_; }

 private:
  std::optional<DecodedInformation> information_;
  bool finished_;
};

// Where the general-purpose decoder is and which encodation it is in.
class CurrentParsingState {
 public:
  enum class State { NUMERIC = 0, ALPHA = 1, ISO_IEC_646 = 2 };

  int Position() const noexcept { return position_; }
  void setPosition(int position) noexcept { position_ = position; }
  void incrementPosition(int delta) noexcept { position_ += delta; }
  bool isAlpha() const noexcept { return encoding_ == State::ALPHA; }
  bool isNumeric() const noexcept { return encoding_ == State::NUMERIC; }
  bool isIsoIec646() const noexcept { return encoding_ == State::ISO_IEC_646; }
  void setNumeric() noexcept { encoding_ = State::NUMERIC; }
  void setAlpha() noexcept { encoding_ = State::ALPHA; }
  void setIsoIec646() noexcept { encoding_ = State::ISO_IEC_646; }

 private:
  int position_ = 0;
  State encoding_ = State::NUMERIC;
};

}  // namespace Kodrin::OneD::RSS::Expanded::Decoders
