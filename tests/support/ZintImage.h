// zint's own drawing of a symbol (its PNG output), for symbologies whose rows or modules are not
// all alike: stacked linear symbols with their separator rows, MaxiCode's hexagons and rings.
#pragma once

#include <string>
#include <vector>

#include "support/PeerTools.h"

namespace Kodrin::Testing {

struct ZintJob {
  std::string type;  // zint symbology name or number, e.g. "DBAR_EXPSTK" or "MAXICODE"
  std::string data;
  std::vector<std::string> extraArgs;  // e.g. {"--cols=2"} or {"--mode=2", "--primary=..."}
  double scale = 1.0;
};

// The images zint draws for the jobs (PNG at --scale, no extra white space), in job order.
// std::runtime_error with zint's message when it refuses a job.
std::vector<GreyImage> zintImages(const std::vector<ZintJob>& jobs);
GreyImage zintImage(const ZintJob& job);

}  // namespace Kodrin::Testing
