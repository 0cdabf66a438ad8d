// The decode options and their change-notifying hint map.
#include "kodrin/reader/DecodingOptions.h"

#include "kodrin/core/Errors.h"

namespace Kodrin {

// Presence is checked first, so a duplicate key throws before the map changes or any listener
// runs; otherwise it stores the value and announces it, just as set does.
void ChangeNotifyingHints::add(DecodeHintType key, HintValue value) {
  if (map_->has(key)) throw ArgumentException("An item with the same key has already been added.");
  map_->set(key, std::move(value));
  Changed.raise();
}

void ChangeNotifyingHints::set(DecodeHintType key, HintValue value) {
  map_->set(key, std::move(value));
  Changed.raise();
}

// Changed is raised even when the key was absent, so callers that want silence on a no-op must
// check has() first, as the setters below do.
bool ChangeNotifyingHints::remove(DecodeHintType key) {
  bool removed = map_->remove(key);
  Changed.raise();
  return removed;
}

void ChangeNotifyingHints::clear() {
  map_->clear();
  Changed.raise();
}

// The handler captures this; copying is deleted, so it can never refer to a copy of this object.
DecodingOptions::DecodingOptions() {
  setUseCode39ExtendedMode(true);
  setUseCode39RelaxedExtendedMode(true);
  // Connected last: the two defaults above are not changes anyone could have seen.
  hints_.Changed.add([this] { ValueChanged.raise(*this); });
}

bool DecodingOptions::flag(DecodeHintType key) const {
  const bool* value = hints_.get<bool>(key);
  return value != nullptr && *value;
}

// Checking has() before removing keeps clearing an already-absent flag from raising Changed, and
// so from resetting a BarcodeReader's learnt configuration.
void DecodingOptions::setFlag(DecodeHintType key, bool value) {
  if (value) {
    hints_.set(key, true);
  } else if (hints_.has(key)) {
    hints_.remove(key);
  }
}

std::optional<std::string> DecodingOptions::CharacterSet() const {
  const std::string* value = hints_.get<std::string>(DecodeHintType::CHARACTER_SET);
  return value ? std::optional<std::string>(*value) : std::nullopt;
}

// A present string is moved into the map; nullopt for an absent key changes nothing and announces
// nothing.
void DecodingOptions::setCharacterSet(std::optional<std::string> value) {
  if (value) {
    hints_.set(DecodeHintType::CHARACTER_SET, std::move(*value));
  } else if (hints_.has(DecodeHintType::CHARACTER_SET)) {
    hints_.remove(DecodeHintType::CHARACTER_SET);
  }
}

std::optional<std::vector<BarcodeFormat>> DecodingOptions::PossibleFormats() const {
  const auto* value = hints_.get<std::vector<BarcodeFormat>>(DecodeHintType::POSSIBLE_FORMATS);
  return value ? std::optional<std::vector<BarcodeFormat>>(*value) : std::nullopt;
}

void DecodingOptions::setPossibleFormats(std::optional<std::vector<BarcodeFormat>> value) {
  if (value) {
    hints_.set(DecodeHintType::POSSIBLE_FORMATS, std::move(*value));
  } else if (hints_.has(DecodeHintType::POSSIBLE_FORMATS)) {
    hints_.remove(DecodeHintType::POSSIBLE_FORMATS);
  }
}

std::optional<std::chrono::steady_clock::time_point> DecodingOptions::Deadline() const {
  const auto* value = hints_.get<std::chrono::steady_clock::time_point>(DecodeHintType::DEADLINE);
  return value ? std::optional(*value) : std::nullopt;
}

// Like any hint change, this raises ValueChanged, which makes a subscribed BarcodeReader
// reconfigure its reader on the next decode.
void DecodingOptions::setDeadline(std::optional<std::chrono::steady_clock::time_point> value) {
  if (value) {
    hints_.set(DecodeHintType::DEADLINE, *value);
  } else if (hints_.has(DecodeHintType::DEADLINE)) {
    hints_.remove(DecodeHintType::DEADLINE);
  }
}

}  // namespace Kodrin
