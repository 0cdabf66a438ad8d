// Color: a colour of four bytes (alpha, red, green, blue), with the named colours the renderer
// uses by default. A stand-in for the host platform's colour type.
#pragma once

#include <cstdint>

namespace Kodrin::Platform {

struct Color {
  std::uint8_t A = 0;
  std::uint8_t R = 0;
  std::uint8_t G = 0;
  std::uint8_t B = 0;

  static constexpr Color FromArgb(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b) noexcept {
    return Color{a, r, g, b};
  }
  bool operator==(const Color&) const = default;
};

struct Colors {
  static constexpr Color Black{255, 0, 0, 0};
  static constexpr Color White{255, 255, 255, 255};
};

}  // namespace Kodrin::Platform
