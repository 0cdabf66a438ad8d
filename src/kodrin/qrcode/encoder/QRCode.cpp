// The encoder's result record.
#include "kodrin/qrcode/encoder/QRCode.h"

namespace Kodrin::QrCode::Internal {

// Each unset part prints as "null" instead of being dereferenced, and an unset mask prints its
// initial -1.
std::string QRCode::ToString() const {
  std::string s = "<<\n mode: ";
  s += mode_ ? std::string(mode_->Name()) : "null";
  s += "\n ecLevel: " + (ecLevel_ ? ecLevel_->Name() : std::string("null"));
  s += "\n version: " + (version_ ? version_->toString() : std::string("null"));
  s += "\n maskPattern: " + std::to_string(maskPattern_);
  // An absent matrix still yields a complete description, so a record the encoder has only partly
  // filled can be printed.
  if (matrix_)
    s += "\n matrix:\n" + matrix_->ToString();
  else
    s += "\n matrix: null\n";
  s += ">>\n";
  return s;
}

}  // namespace Kodrin::QrCode::Internal
