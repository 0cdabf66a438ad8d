// DecodingOptions: the decode hints as a change-notifying map, with typed properties over it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kodrin/core/BarcodeFormat.h"
#include "kodrin/core/Deadline.h"
#include "kodrin/core/Event.h"
#include "kodrin/core/HintMap.h"
#include "kodrin/reader/Reader.h"

namespace Kodrin {

// A hint map that announces every mutation (add, set, remove, clear) after making it, whether or
// not anything changed; reads announce nothing. Readers receive the underlying map through
// shared(), so they see later changes without holding the wrapper.
class ChangeNotifyingHints {
 public:
  ChangeNotifyingHints() : map_(std::make_shared<DecodeHints>()) {}
  ChangeNotifyingHints(const ChangeNotifyingHints&) = delete;
  ChangeNotifyingHints& operator=(const ChangeNotifyingHints&) = delete;

  bool has(DecodeHintType key) const { return map_->has(key); }
  bool contains(DecodeHintType key) const { return map_->has(key); }
  template <class T>
  const T* get(DecodeHintType key) const {
    return map_->get<T>(key);
  }
  template <class T>
  T getOr(DecodeHintType key, T fallback) const {
    return map_->getOr<T>(key, std::move(fallback));
  }
  const HintValue* find(DecodeHintType key) const { return map_->find(key); }
  std::size_t size() const { return map_->size(); }
  std::size_t count() const { return map_->size(); }
  bool empty() const { return map_->empty(); }
  DecodeHints::Map::const_iterator begin() const { return map_->begin(); }
  DecodeHints::Map::const_iterator end() const { return map_->end(); }

  // ArgumentException "An item with the same key has already been added." when the key is
  // present (nothing changes and nothing is announced then).
  void add(DecodeHintType key, HintValue value);
  // Stores the value under the key, replacing any earlier one.
  void set(DecodeHintType key, HintValue value);
  // True when the key was present.
  bool remove(DecodeHintType key);
  void clear();

  // The map itself, as readers take it.
  DecodeHintsPtr shared() const { return map_; }

  // Raised after every mutation.
  Event<> Changed;

 private:
  std::shared_ptr<DecodeHints> map_;
};

class DecodingOptions {
 public:
  // A fresh object holds exactly USE_CODE_39_EXTENDED_MODE = true and
  // RELAXED_CODE_39_EXTENDED_MODE = true.
  DecodingOptions();
  DecodingOptions(const DecodingOptions&) = delete;
  DecodingOptions& operator=(const DecodingOptions&) = delete;

  ChangeNotifyingHints& Hints() noexcept { return hints_; }
  const ChangeNotifyingHints& Hints() const noexcept { return hints_; }

  // Raised (with this object as sender) whenever the hint map announces a change.
  Event<const DecodingOptions&> ValueChanged;

  // Boolean properties read true when the key holds true; writing false removes the key.
  // Reference properties read the stored value or nullopt; writing nullopt removes the key.
  // A value of another type under the key raises InvalidCastException when read.
  bool TryHarder() const { return flag(DecodeHintType::TRY_HARDER); }
  void setTryHarder(bool value) { setFlag(DecodeHintType::TRY_HARDER, value); }
  bool PureBarcode() const { return flag(DecodeHintType::PURE_BARCODE); }
  void setPureBarcode(bool value) { setFlag(DecodeHintType::PURE_BARCODE, value); }
  std::optional<std::string> CharacterSet() const;
  void setCharacterSet(std::optional<std::string> value);
  std::optional<std::vector<BarcodeFormat>> PossibleFormats() const;
  void setPossibleFormats(std::optional<std::vector<BarcodeFormat>> value);
  bool UseCode39ExtendedMode() const { return flag(DecodeHintType::USE_CODE_39_EXTENDED_MODE); }
  void setUseCode39ExtendedMode(bool value) { setFlag(DecodeHintType::USE_CODE_39_EXTENDED_MODE, value); }
  bool UseCode39RelaxedExtendedMode() const { return flag(DecodeHintType::RELAXED_CODE_39_EXTENDED_MODE); }
  void setUseCode39RelaxedExtendedMode(bool value) {
    setFlag(DecodeHintType::RELAXED_CODE_39_EXTENDED_MODE, value);
  }
  // Text with its line breaks exactly as encoded, instead of QR Code's CR LF for every break.
  bool KeepLineBreaks() const { return flag(DecodeHintType::KEEP_LINE_BREAKS); }
  void setKeepLineBreaks(bool value) { setFlag(DecodeHintType::KEEP_LINE_BREAKS, value); }
  bool ReturnCodabarStartEnd() const { return flag(DecodeHintType::RETURN_CODABAR_START_END); }
  void setReturnCodabarStartEnd(bool value) { setFlag(DecodeHintType::RETURN_CODABAR_START_END, value); }
  // The time after which a decode stops and returns what it has found (DEADLINE); nullopt, the
  // default, lets it run to the end.
  std::optional<std::chrono::steady_clock::time_point> Deadline() const;
  void setDeadline(std::optional<std::chrono::steady_clock::time_point> value);
  // True once the deadline has passed.
  bool deadlineReached() const { return Kodrin::deadlineReached(hints_.shared().get()); }

 private:
  bool flag(DecodeHintType key) const;
  void setFlag(DecodeHintType key, bool value);

  ChangeNotifyingHints hints_;
};

}  // namespace Kodrin
