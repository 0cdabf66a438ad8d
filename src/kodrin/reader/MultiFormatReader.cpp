// Dispatch to the symbology readers: which readers, in which order, and move-to-front.
#include "kodrin/reader/MultiFormatReader.h"

#include <algorithm>

#include "kodrin/core/Deadline.h"
#include "kodrin/core/Errors.h"
#include "kodrin/reader/ResultPositions.h"
#include "kodrin/reader/SymbologyReaders.h"

namespace Kodrin {

namespace {

// The formats that call for the linear group (MSI, Plessey and the EAN/UPC add-on do not).
constexpr BarcodeFormat ONE_D_FORMATS[] = {
    BarcodeFormat::All_1D,   BarcodeFormat::UPC_A,   BarcodeFormat::UPC_E,   BarcodeFormat::EAN_13,
    BarcodeFormat::EAN_8,    BarcodeFormat::CODABAR, BarcodeFormat::CODE_39, BarcodeFormat::CODE_93,
    BarcodeFormat::CODE_128, BarcodeFormat::ITF,     BarcodeFormat::RSS_14,  BarcodeFormat::RSS_EXPANDED,
};

// The two-dimensional readers in their fixed order (all of them when there is no format list).
// Each takes no hints when built and reads them in decode.
void appendTwoDimensional(MultiFormatReader::ReaderList& readers, const std::vector<BarcodeFormat>* formats) {
  static constexpr BarcodeFormat ORDER[] = {BarcodeFormat::QR_CODE, BarcodeFormat::DATA_MATRIX,
                                            BarcodeFormat::AZTEC, BarcodeFormat::PDF_417,
                                            BarcodeFormat::MAXICODE};
  for (const BarcodeFormat format : ORDER) {
    if (formats != nullptr && std::find(formats->begin(), formats->end(), format) == formats->end()) continue;
    readers.push_back(SymbologyReaders::makeTwoDimensional(format));
  }
}

}  // namespace

const std::vector<BarcodeFormat>& MultiFormatReader::SupportedReaders() {
  // A symbology that adds its reader above adds its format here too.
  static const std::vector<BarcodeFormat> formats = {
      BarcodeFormat::AZTEC,    BarcodeFormat::CODABAR,      BarcodeFormat::CODE_39, BarcodeFormat::CODE_93,
      BarcodeFormat::CODE_128, BarcodeFormat::DATA_MATRIX,  BarcodeFormat::EAN_8,   BarcodeFormat::EAN_13,
      BarcodeFormat::ITF,      BarcodeFormat::MAXICODE,     BarcodeFormat::PDF_417, BarcodeFormat::QR_CODE,
      BarcodeFormat::RSS_14,   BarcodeFormat::RSS_EXPANDED, BarcodeFormat::UPC_A,   BarcodeFormat::UPC_E,
      BarcodeFormat::MSI,
  };
  return formats;
}

void MultiFormatReader::setHints(const DecodeHintsPtr& hints) {
  hints_ = hints;
  const bool tryHarder = hints && hints->has(DecodeHintType::TRY_HARDER);
  const std::vector<BarcodeFormat>* formats =
      hints ? hints->get<std::vector<BarcodeFormat>>(DecodeHintType::POSSIBLE_FORMATS) : nullptr;

  if (formats) {
    const bool addOneDReader = std::any_of(
        std::begin(ONE_D_FORMATS), std::end(ONE_D_FORMATS),
        [&](BarcodeFormat f) { return std::find(formats->begin(), formats->end(), f) != formats->end(); });
    ReaderList readers;
    // The linear group scans few rows in normal mode, so it goes first; with try-harder it scans
    // many rows and the turned image, so it goes last.
    if (addOneDReader && !tryHarder) readers.push_back(SymbologyReaders::makeOneDimensional(hints));
    appendTwoDimensional(readers, formats);
    if (addOneDReader && tryHarder) readers.push_back(SymbologyReaders::makeOneDimensional(hints));
    readers_ = std::move(readers);
    builtOrder_ = *readers_;
  }
  // Without formats an earlier list is kept as it stands (readers, learnt order and all).

  if (!readers_ || readers_->empty()) {
    if (!readers_) readers_.emplace();
    if (!tryHarder) readers_->push_back(SymbologyReaders::makeOneDimensional(hints));
    appendTwoDimensional(*readers_, nullptr);
    if (tryHarder) readers_->push_back(SymbologyReaders::makeOneDimensional(hints));
    builtOrder_ = *readers_;
  }
}

std::shared_ptr<Result> MultiFormatReader::decode(BinaryBitmap& image, const DecodeHintsPtr& hints) {
  setHints(hints);
  return decodeInternal(image);
}

std::shared_ptr<Result> MultiFormatReader::decodeWithState(BinaryBitmap& image) {
  if (!readers_) setHints(nullptr);
  return decodeInternal(image);
}

void MultiFormatReader::reset() {
  if (!readers_) return;
  for (const auto& reader : *readers_) reader->reset();
}

namespace {

std::shared_ptr<Result> tryReader(Reader& reader, BinaryBitmap& image, const DecodeHintsPtr& hints) {
  reader.reset();
  try {
    return reader.decode(image, hints);
  } catch (const ReaderException&) {
    return nullptr;  // a symbology's format error is its "nothing here"
  }
}

}  // namespace

std::shared_ptr<Result> MultiFormatReader::decodeInternal(BinaryBitmap& image) {
  if (!readers_) return nullptr;
  auto& readers = *readers_;
  for (std::size_t i = 0; i < readers.size(); ++i) {
    if (deadlineReached(hints_.get())) break;
    auto winner = readers[i];
    auto result = tryReader(*winner, image, hints_);
    if (!result) continue;

    // Readers built before this one that the learnt order has not tried yet come first if they
    // read the image: without the learnt order they would have been asked first.
    const auto built = std::find(builtOrder_.begin(), builtOrder_.end(), winner);
    for (auto earlier = builtOrder_.begin(); earlier != built; ++earlier) {
      const auto tried =
          std::find(readers.begin(), readers.begin() + static_cast<std::ptrdiff_t>(i), *earlier);
      if (tried != readers.begin() + static_cast<std::ptrdiff_t>(i)) continue;
      if (auto first = tryReader(**earlier, image, hints_)) {
        winner = *earlier;
        result = std::move(first);
        break;
      }
    }

    // Move to front: the next image is likely of the same symbology.
    const auto at = std::find(readers.begin(), readers.end(), winner);
    std::rotate(readers.begin(), at, at + 1);
    return result;
  }
  return nullptr;
}

std::optional<Multi::Results> MultiFormatReader::decodeMultiple(BinaryBitmap& image,
                                                                const DecodeHintsPtr& hints) {
  setHints(hints);
  Multi::Results results;
  for (const auto& reader : builtOrder_) {
    if (deadlineReached(hints_.get())) break;
    reader->reset();
    std::optional<Multi::Results> found;
    try {
      found = SymbologyReaders::decodeEvery(reader, image, hints_);
    } catch (const ReaderException&) {
    }
    if (!found) continue;
    // Each reader gives each of its symbols once already (a joined structured-append message
    // lies over its parts and is kept too); only symbols an earlier reader read are dropped.
    const std::size_t earlier = results.size();
    for (auto& result : *found) {
      const bool known = std::any_of(results.begin(), results.begin() + static_cast<std::ptrdiff_t>(earlier),
                                     [&](const auto& r) { return Multi::sameSymbol(*r, *result, image); });
      if (!known) results.push_back(std::move(result));
    }
  }
  if (results.empty()) return std::nullopt;
  return results;
}

}  // namespace Kodrin
