// The symbology writers as MultiFormatWriter reaches them.
//
// writer/ sits below the symbology folders, so it names none of their classes: the format table
// is defined in formats/, the one layer that sees every symbology.
#pragma once

#include <memory>
#include <vector>

#include "kodrin/core/BarcodeFormat.h"
#include "kodrin/writer/Writer.h"

namespace Kodrin::SymbologyWriters {

// A new writer for `format`; nullptr when no symbology writes it.
std::unique_ptr<Writer> make(BarcodeFormat format);

// The formats with a writer, in the table's fixed order.
const std::vector<BarcodeFormat>& formats();

}  // namespace Kodrin::SymbologyWriters
