// The symbology readers as the dispatchers of this folder reach them.
//
// reader/ sits below the symbology folders, so it names none of their classes: these functions
// are defined in formats/, the one layer that sees every symbology. The order in which readers
// are tried stays with the dispatchers; this table only builds them.
#pragma once

#include <memory>
#include <optional>

#include "kodrin/core/BarcodeFormat.h"
#include "kodrin/reader/MultipleBarcodeReader.h"
#include "kodrin/reader/Reader.h"

namespace Kodrin::SymbologyReaders {

// The linear group, reading with the hints it is built with.
std::shared_ptr<Reader> makeOneDimensional(const DecodeHintsPtr& hints);

// A new reader of the two-dimensional `format`; nullptr for any other format.
std::shared_ptr<Reader> makeTwoDimensional(BarcodeFormat format);

// Every symbol `reader` finds in `image`: through its own many-symbol form when it has one, else
// (after one finder pass over the whole page for a QR Code reader) the reader again on the strips
// around what it finds. ReaderException passes through.
std::optional<Multi::Results> decodeEvery(const std::shared_ptr<Reader>& reader, BinaryBitmap& image,
                                          const DecodeHintsPtr& hints);

// Every symbol `reader` finds in `image` and in the strips around each one it finds.
std::optional<Multi::Results> decodeOnStrips(const std::shared_ptr<Reader>& reader, BinaryBitmap& image,
                                             const DecodeHintsPtr& hints);

}  // namespace Kodrin::SymbologyReaders
