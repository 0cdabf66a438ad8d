// EncodingOptionsBase: the hint map and the common properties shared by the options classes.
//
// The six options classes are unrelated to each other as far as callers are concerned (a
// QrCodeEncodingOptions is not an EncodingOptions); they only share this implementation. The
// helpers below give each kind of property its one reading and writing rule.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kodrin/core/IEncodingOptions.h"

namespace Kodrin {

class EncodingOptionsBase : public IEncodingOptions {
 public:
  EncodeHints& Hints() noexcept override { return hints_; }
  const EncodeHints& Hints() const noexcept override { return hints_; }

  int Width() const override { return hints_.getOr<int>(EncodeHintType::WIDTH, 0); }
  void setWidth(int value) override { hints_.set(EncodeHintType::WIDTH, value); }
  int Height() const override { return hints_.getOr<int>(EncodeHintType::HEIGHT, 0); }
  void setHeight(int value) override { hints_.set(EncodeHintType::HEIGHT, value); }
  int Margin() const override { return hints_.getOr<int>(EncodeHintType::MARGIN, 0); }
  void setMargin(int value) override { hints_.set(EncodeHintType::MARGIN, value); }
  bool PureBarcode() const override { return hints_.getOr<bool>(EncodeHintType::PURE_BARCODE, false); }
  void setPureBarcode(bool value) override { hints_.set(EncodeHintType::PURE_BARCODE, value); }

 protected:
  EncodingOptionsBase() = default;
  EncodingOptionsBase(const EncodingOptionsBase&) = default;
  EncodingOptionsBase& operator=(const EncodingOptionsBase&) = default;

  // Reference property: the stored object, or null when absent; writing null removes the key.
  template <class T>
  std::shared_ptr<const T> getReference(EncodeHintType key) const {
    return hints_.getOr<std::shared_ptr<const T>>(key, nullptr);
  }
  template <class T>
  void setReference(EncodeHintType key, std::shared_ptr<const T> value) {
    if (value)
      hints_.set(key, std::move(value));
    else
      hints_.remove(key);
  }

  // Optional value: the stored value, or empty when absent; writing empty removes the key.
  template <class T>
  std::optional<T> getOptional(EncodeHintType key) const {
    const T* v = hints_.get<T>(key);
    return v ? std::optional<T>(*v) : std::nullopt;
  }
  template <class T>
  void setOptional(EncodeHintType key, const std::optional<T>& value) {
    if (value)
      hints_.set(key, *value);
    else
      hints_.remove(key);
  }

 private:
  EncodeHints hints_;
};

// The text-encoding properties of the writers that take a character set (QR Code and PDF417).
class CharacterSetOptionsBase : public EncodingOptionsBase {
 public:
  // CHARACTER_SET: empty when absent; writing empty removes the key (an empty text is stored).
  std::optional<std::string> CharacterSet() const {
    return getOptional<std::string>(EncodeHintType::CHARACTER_SET);
  }
  void setCharacterSet(const std::optional<std::string>& value) {
    setOptional(EncodeHintType::CHARACTER_SET, value);
  }

  // DISABLE_ECI: false when absent; false is stored.
  bool DisableECI() const { return Hints().getOr<bool>(EncodeHintType::DISABLE_ECI, false); }
  void setDisableECI(bool value) { Hints().set(EncodeHintType::DISABLE_ECI, value); }

 protected:
  CharacterSetOptionsBase() = default;
};

}  // namespace Kodrin
