// QRCode: what the encoder decided for one text (mode, level, version, mask) and the laid-out matrix.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kodrin/core/ErrorCorrectionLevel.h"
#include "kodrin/qrcode/decoder/Mode.h"
#include "kodrin/qrcode/decoder/Version.h"
#include "kodrin/qrcode/encoder/ByteMatrix.h"

namespace Kodrin::QrCode::Internal {

class QRCode {
 public:
  static constexpr int NUM_MASK_PATTERNS = 8;

  // Each property is unset (null, -1 for the mask) until the encoder fills it in.
  const Internal::Mode* Mode() const noexcept { return mode_; }
  void setMode(const Internal::Mode* value) noexcept { mode_ = value; }
  const std::shared_ptr<const ErrorCorrectionLevel>& ECLevel() const noexcept { return ecLevel_; }
  void setECLevel(std::shared_ptr<const ErrorCorrectionLevel> value) noexcept { ecLevel_ = std::move(value); }
  const Internal::Version* Version() const noexcept { return version_; }
  void setVersion(const Internal::Version* value) noexcept { version_ = value; }
  int MaskPattern() const noexcept { return maskPattern_; }
  void setMaskPattern(int value) noexcept { maskPattern_ = value; }
  const std::optional<ByteMatrix>& Matrix() const noexcept { return matrix_; }
  void setMatrix(std::optional<ByteMatrix> value) noexcept { matrix_ = std::move(value); }

  static bool isValidMaskPattern(int maskPattern) noexcept {
    return maskPattern >= 0 && maskPattern < NUM_MASK_PATTERNS;
  }

  // A multi-line description: mode, level, version, mask and the matrix.
  std::string ToString() const;

 private:
  const Internal::Mode* mode_ = nullptr;
  std::shared_ptr<const ErrorCorrectionLevel> ecLevel_;
  const Internal::Version* version_ = nullptr;
  int maskPattern_ = -1;
  std::optional<ByteMatrix> matrix_;
};

}  // namespace Kodrin::QrCode::Internal
