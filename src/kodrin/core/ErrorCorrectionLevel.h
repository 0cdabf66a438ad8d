// The four QR Code error-correction levels (L, M, Q, H) as process-wide shared instances.
//
// Hints carry a level as std::shared_ptr<const ErrorCorrectionLevel>, so the instances are shared
// pointers; compare levels by identity or by Ordinal(). The type lives in core because the hint
// map holds it.
#pragma once

#include <memory>
#include <string>

namespace Kodrin::QrCode::Internal {

class ErrorCorrectionLevel {
 public:
  static const std::shared_ptr<const ErrorCorrectionLevel> L;  // ~7 % recovery
  static const std::shared_ptr<const ErrorCorrectionLevel> M;  // ~15 %
  static const std::shared_ptr<const ErrorCorrectionLevel> Q;  // ~25 %
  static const std::shared_ptr<const ErrorCorrectionLevel> H;  // ~30 %

  // The level of a 2-bit format field: 0, 1, 2, 3 -> M, L, H, Q. ArgumentException outside 0..3.
  static const std::shared_ptr<const ErrorCorrectionLevel>& forBits(int bits);
  // The level of an ordinal 0..3 (L, M, Q, H); ArgumentException otherwise.
  static const std::shared_ptr<const ErrorCorrectionLevel>& forOrdinal(int ordinal);

  int Ordinal() const noexcept { return ordinal_; }
  int Bits() const noexcept { return bits_; }
  const std::string& Name() const noexcept { return name_; }
  const std::string& toString() const noexcept { return name_; }

  bool operator==(const ErrorCorrectionLevel& other) const noexcept { return ordinal_ == other.ordinal_; }

  // Public only so that the shared instances can be built by std::make_shared.
  ErrorCorrectionLevel(int ordinal, int bits, std::string name)
      : ordinal_(ordinal), bits_(bits), name_(std::move(name)) {}

 private:
  int ordinal_;
  int bits_;
  std::string name_;
};

}  // namespace Kodrin::QrCode::Internal
