// Detection of every QR Code on a page.
#include "kodrin/multi/qrcode/detector/MultiDetector.h"

#include "kodrin/multi/qrcode/detector/MultiFinderPatternFinder.h"

namespace Kodrin::Multi::QrCode::Internal {

// Builds a multi finder over the detector's own matrix and turns each triple into a sampled grid,
// in the finder's order. Triples for which processFinderPatternInfo returns null are dropped. The
// point callback is taken from the hints when one is present.
std::vector<std::shared_ptr<Common::DetectorResult>> MultiDetector::detectMulti(const DecodeHints* hints) {
  ResultPointCallback callback;
  if (hints != nullptr)
    if (const auto* stored = hints->get<ResultPointCallback>(DecodeHintType::NEED_RESULT_POINT_CALLBACK))
      callback = *stored;
  MultiFinderPatternFinder finder(Image(), callback);
  std::vector<std::shared_ptr<Common::DetectorResult>> results;
  for (const auto& info : finder.findMulti(hints))
    if (auto result = processFinderPatternInfo(info)) results.push_back(std::move(result));
  return results;
}

}  // namespace Kodrin::Multi::QrCode::Internal
