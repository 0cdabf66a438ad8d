// FontFamily: a font family known by its name. A stand-in for the host platform's type; the
// library stores it for renderers and never draws text with it.
#pragma once

#include <string>

namespace Kodrin::Platform {

class FontFamily {
 public:
  explicit FontFamily(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const noexcept { return name_; }
  bool operator==(const FontFamily&) const = default;

 private:
  std::string name_;
};

}  // namespace Kodrin::Platform
