// QR Code symbols made by the independent encoders (qrencode, zint, segno, python-qrcode and
// bwip-js), as module grids,
// with the content generators the reader tests share: texts of each segment kind sized to fill
// a chosen version and level.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kodrin/core/BitMatrix.h"

namespace Kodrin::Testing {

enum class QrContent { Numeric, Alphanumeric, Latin1, Utf8, Utf8Eci, Kanji };
const char* toString(QrContent content);

enum class QrPeer { Qrencode, Zint, Segno, PythonQrcode, Bwip };
const char* toString(QrPeer peer);

// One symbol to make: UTF-8 text of the given kind, level 'L', 'M', 'Q' or 'H', version 1-40.
struct QrRequest {
  QrPeer peer = QrPeer::Qrencode;
  QrContent content = QrContent::Alphanumeric;
  char level = 'M';
  int version = 1;
  std::string text;  // UTF-8; what a reader must return
};

// Whether the peer's tool is installed (tests skip a peer that is missing).
bool havePeer(QrPeer peer);

// The modules of the requested symbol (set = dark, no quiet zone), or nullopt when the peer
// refused (content too long for the version, say). The requests of each Python module and of
// bwip-js are made in one batch.
std::vector<std::optional<BitMatrix>> makeQrSymbols(const std::vector<QrRequest>& requests);

// A text of the given kind from `seed` that fills roughly `fill` (0-1) of the data capacity of
// the version and level in the single segment mode that suits it. Latin-1 texts hold characters
// beyond ASCII that are not UTF-8 and not Shift_JIS as bytes; Kanji texts are kanji and kana.
std::string qrText(QrContent content, int version, char level, double fill, std::uint32_t seed);

}  // namespace Kodrin::Testing
