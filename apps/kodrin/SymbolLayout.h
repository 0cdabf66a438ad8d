// How the tool lays out a written symbol: the quiet zone each symbology's standard asks for, the
// bare module matrix padded with it, and the human-readable caption of retail symbols.
//
// The library's writers keep their own default margins (callers size images by them); the tool
// asks them for the bare symbol and adds the quiet zone itself, so that `-m N` means N modules on
// each side for every format.
#pragma once

#include <string>
#include <vector>

#include "kodrin/Output.h"
#include "kodrin/core/BarcodeFormat.h"
#include "kodrin/core/BitMatrix.h"

namespace KodrinCli {

// Light modules on each side of a symbol. A linear symbol uses `left` and `right` only; a 2D
// symbol has `left` on all four sides.
struct QuietZone {
  int left = 0;
  int right = 0;
};

// The quiet zone the symbology's standard asks for. A format that lands without a row in the
// table gets 10 modules a side when linear and 4 when two-dimensional.
QuietZone standardQuietZone(Kodrin::BarcodeFormat format, bool linear);

// `bare` (a writer's output without margin) ready to draw: a linear symbol trimmed to its first
// and last bar, with a module sequence written in finer units than its narrowest bar (Plessey)
// resampled so that one cell is that narrowest bar, then padded with `zone` on the sides (a 2D
// symbol on all four sides).
Kodrin::BitMatrix padSymbol(const Kodrin::BitMatrix& bare, const QuietZone& zone);

// The caption of a linear symbol laid out for RenderOptions: EAN-13, EAN-8 and UPC-A as retail
// symbols print it (digit groups under the halves, the first digit left of the start guard, UPC-A's
// check digit right of the end guard, guard bars extended), any other text centred under the bars.
// `caption` is the full text (with the check digit), `leftZone` the cells before the first bar.
void layoutCaption(Kodrin::BarcodeFormat format, const std::string& caption, int leftZone,
                   RenderOptions& options);

}  // namespace KodrinCli
