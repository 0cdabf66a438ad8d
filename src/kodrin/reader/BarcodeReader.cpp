// The reading facade: input wrapping, retry passes, orientation stamping and events.
#include "kodrin/reader/BarcodeReader.h"

#include "kodrin/core/Errors.h"
#include "kodrin/core/WriteableBitmap.h"
#include "kodrin/image/BitmapLuminanceSource.h"
#include "kodrin/image/HybridBinarizer.h"
#include "kodrin/image/RGBLuminanceSource.h"
#include "kodrin/reader/MultiFormatReader.h"
#include "kodrin/reader/SymbologyReaders.h"

namespace Kodrin {

const BarcodeReader::LuminanceSourceFactory& BarcodeReader::defaultCreateLuminanceSource() {
  static const LuminanceSourceFactory factory = [](const Platform::WriteableBitmap& bitmap) {
    return std::shared_ptr<LuminanceSource>(std::make_shared<BitmapLuminanceSource>(bitmap));
  };
  return factory;
}

const BarcodeReader::BinarizerFactory& BarcodeReader::defaultCreateBinarizer() {
  static const BinarizerFactory factory = [](std::shared_ptr<LuminanceSource> source) {
    return std::shared_ptr<Binarizer>(std::make_shared<HybridBinarizer>(std::move(source)));
  };
  return factory;
}

const BarcodeReader::RGBLuminanceSourceFactory& BarcodeReader::defaultCreateRGBLuminanceSource() {
  static const RGBLuminanceSourceFactory factory = [](std::span<const std::uint8_t> rawBytes, int width,
                                                      int height, BitmapFormat format) {
    return std::shared_ptr<LuminanceSource>(
        std::make_shared<RGBLuminanceSource>(rawBytes, width, height, format));
  };
  return factory;
}

BarcodeReader::BarcodeReader() : BarcodeReader(nullptr, nullptr, nullptr, nullptr) {}

BarcodeReader::BarcodeReader(std::shared_ptr<Kodrin::Reader> reader,
                             LuminanceSourceFactory createLuminanceSource, BinarizerFactory createBinarizer)
    : BarcodeReader(std::move(reader), std::move(createLuminanceSource), std::move(createBinarizer),
                    nullptr) {}

BarcodeReader::BarcodeReader(std::shared_ptr<Kodrin::Reader> reader,
                             LuminanceSourceFactory createLuminanceSource, BinarizerFactory createBinarizer,
                             RGBLuminanceSourceFactory createRGBLuminanceSource)
    : reader_(reader ? std::move(reader) : std::make_shared<MultiFormatReader>()),
      createRGBLuminanceSource_(createRGBLuminanceSource ? std::move(createRGBLuminanceSource)
                                                         : defaultCreateRGBLuminanceSource()),
      createLuminanceSource_(createLuminanceSource ? std::move(createLuminanceSource)
                                                   : defaultCreateLuminanceSource()),
      createBinarizer_(createBinarizer ? std::move(createBinarizer) : defaultCreateBinarizer()) {
  Options();
  shared_->usePreviousState = false;
}

BarcodeReader::~BarcodeReader() {
  unsubscribe();
}

// --- options ---------------------------------------------------------------------------------

const std::shared_ptr<DecodingOptions>& BarcodeReader::Options() {
  if (!options_) {
    options_ = std::make_shared<DecodingOptions>();
    subscribe(*options_);
  }
  return options_;
}

void BarcodeReader::setOptions(std::shared_ptr<DecodingOptions> options) {
  if (options == options_) return;
  unsubscribe();
  options_ = std::move(options);
  if (options_) subscribe(*options_);
  // The reader was configured from the old map; the next call must configure from the new one.
  shared_->usePreviousState = false;
}

void BarcodeReader::subscribe(DecodingOptions& options) {
  std::weak_ptr<Shared> weak = shared_;
  optionsToken_ = options.ValueChanged.add([weak](const DecodingOptions&) {
    if (auto shared = weak.lock()) shared->usePreviousState = false;
  });
  // Point subscribers carry over to a new options object.
  if (!shared_->resultPointFound.empty()) installPointCallback(options);
}

void BarcodeReader::unsubscribe() {
  if (options_) options_->ValueChanged.remove(optionsToken_);
  optionsToken_ = 0;
}

void BarcodeReader::installPointCallback(DecodingOptions& options) {
  if (options.Hints().has(DecodeHintType::NEED_RESULT_POINT_CALLBACK)) return;
  std::weak_ptr<Shared> weak = shared_;
  options.Hints().set(DecodeHintType::NEED_RESULT_POINT_CALLBACK,
                      ResultPointCallback([weak](const ResultPoint& p) {
                        if (auto shared = weak.lock()) shared->resultPointFound.raise(p);
                      }));
}

BarcodeReader::LuminanceSourceFactory BarcodeReader::CreateLuminanceSource() const {
  return createLuminanceSource_ ? createLuminanceSource_ : defaultCreateLuminanceSource();
}

BarcodeReader::BinarizerFactory BarcodeReader::CreateBinarizer() const {
  return createBinarizer_ ? createBinarizer_ : defaultCreateBinarizer();
}

// --- events ----------------------------------------------------------------------------------

BarcodeReader::EventToken BarcodeReader::addResultPointFound(ResultPointHandler handler) {
  installPointCallback(*Options());
  auto token = shared_->resultPointFound.add(std::move(handler));
  shared_->usePreviousState = false;
  return token;
}

bool BarcodeReader::removeResultPointFound(EventToken token) {
  bool removed = shared_->resultPointFound.remove(token);
  if (shared_->resultPointFound.empty() && Options()->Hints().has(DecodeHintType::NEED_RESULT_POINT_CALLBACK))
    Options()->Hints().remove(DecodeHintType::NEED_RESULT_POINT_CALLBACK);
  shared_->usePreviousState = false;
  return removed;
}

void BarcodeReader::OnResultFound(const Result& result) {
  resultFound_.raise(result);
}

void BarcodeReader::OnResultsFound(const Results& results) {
  if (resultFound_.empty()) return;
  for (const auto& result : results)
    if (result) resultFound_.raise(*result);
}

void BarcodeReader::OnResultPointFound(const ResultPoint& point) {
  shared_->resultPointFound.raise(point);
}

// --- inputs ----------------------------------------------------------------------------------

std::shared_ptr<LuminanceSource> BarcodeReader::sourceFromBitmap(
    const Platform::WriteableBitmap* barcodeBitmap) {
  auto factory = CreateLuminanceSource();
  if (!factory) throw InvalidOperationException("You have to declare a luminance source delegate.");
  if (barcodeBitmap == nullptr) throw ArgumentNullException("barcodeBitmap");
  return factory(*barcodeBitmap);
}

std::shared_ptr<LuminanceSource> BarcodeReader::sourceFromRaw(std::span<const std::uint8_t> rawRGB, int width,
                                                              int height, BitmapFormat format) {
  if (rawRGB.data() == nullptr) throw ArgumentNullException("rawRGB");
  return createRGBLuminanceSource_(rawRGB, width, height, format);
}

std::shared_ptr<BinaryBitmap> BarcodeReader::bitmapFor(std::shared_ptr<LuminanceSource> source) const {
  // BinaryBitmap raises "Binarizer must be non-null." when the factory gives none.
  return std::make_shared<BinaryBitmap>(CreateBinarizer()(std::move(source)));
}

std::shared_ptr<Result> BarcodeReader::Decode(const Platform::WriteableBitmap* barcodeBitmap) {
  return Decode(sourceFromBitmap(barcodeBitmap));
}

std::shared_ptr<Result> BarcodeReader::Decode(std::span<const std::uint8_t> rawRGB, int width, int height,
                                              BitmapFormat format) {
  return Decode(sourceFromRaw(rawRGB, width, height, format));
}

std::optional<BarcodeReader::Results> BarcodeReader::DecodeMultiple(
    const Platform::WriteableBitmap* barcodeBitmap) {
  return DecodeMultiple(sourceFromBitmap(barcodeBitmap));
}

std::optional<BarcodeReader::Results> BarcodeReader::DecodeMultiple(std::span<const std::uint8_t> rawRGB,
                                                                    int width, int height,
                                                                    BitmapFormat format) {
  return DecodeMultiple(sourceFromRaw(rawRGB, width, height, format));
}

// --- decoding --------------------------------------------------------------------------------

void BarcodeReader::stampOrientation(Result& result, int angle) {
  int orientation = angle;
  if (const int* stored = result.metadata<int>(ResultMetadataType::ORIENTATION))
    orientation = (*stored + angle) % 360;
  result.putMetadata(ResultMetadataType::ORIENTATION, orientation);
}

std::shared_ptr<Result> BarcodeReader::attempt(BinaryBitmap& bitmap, MultiFormatReader* multi) {
  try {
    if (shared_->usePreviousState && multi != nullptr) return multi->decodeWithState(bitmap);
    auto result = reader_->decode(bitmap, Options()->Hints().shared());
    shared_->usePreviousState = true;
    return result;
  } catch (const ReaderException&) {
    // A reader that signals "cannot decode" by exception found nothing.
    return nullptr;
  }
}

namespace {

// An image without a row or a column (a 16x0 buffer) holds no barcode. Caught here, before a
// binarizer asks the source for a row it does not have.
bool hasNoPixels(const LuminanceSource* source) {
  return source != nullptr && (source->Width() < 1 || source->Height() < 1);
}

// The retry frame shared by single and multiple decoding: the image as given, then (when asked)
// its inverse, then the image turned counter-clockwise by one more quarter per pass. Returns what
// the successful attempt found and the pass it was found in. Past the hints' deadline no further
// attempt starts.
template <class T, class MakeBitmap, class Attempt>
std::pair<T, int> runPasses(std::shared_ptr<BinaryBitmap> bitmap, std::shared_ptr<LuminanceSource> current,
                            int passes, bool autoRotate, bool tryInverted, const DecodeHints* hints,
                            MakeBitmap makeBitmap, Attempt attempt) {
  T found{};
  int pass = 0;
  for (;; ++pass) {
    found = attempt(*bitmap);
    if (!found && tryInverted && current->InversionSupported() && !deadlineReached(hints))
      found = attempt(*makeBitmap(current->invert()));
    // No turn after the last pass: nothing would read the turned image.
    if (found || !(autoRotate && current->RotateSupported()) || pass + 1 >= passes || deadlineReached(hints))
      break;
    current = current->rotateCounterClockwise();
    bitmap = makeBitmap(current);
  }
  return {std::move(found), pass};
}

}  // namespace

std::shared_ptr<Result> BarcodeReader::Decode(std::shared_ptr<LuminanceSource> luminanceSource) {
  auto bitmap = bitmapFor(luminanceSource);
  if (hasNoPixels(luminanceSource.get())) return nullptr;
  auto* multi = dynamic_cast<MultiFormatReader*>(reader_.get());

  auto& hints = Options()->Hints();
  int passes = 1;
  if (autoRotate_) {
    // Each attempt scans only the image as given; turning is this frame's business.
    hints.set(DecodeHintType::TRY_HARDER_WITHOUT_ROTATION, true);
    passes = 4;
  } else if (hints.has(DecodeHintType::TRY_HARDER_WITHOUT_ROTATION)) {
    hints.remove(DecodeHintType::TRY_HARDER_WITHOUT_ROTATION);
  }

  auto [result, pass] = runPasses<std::shared_ptr<Result>>(
      std::move(bitmap), std::move(luminanceSource), passes, autoRotate_, tryInverted_, hints.shared().get(),
      [this](std::shared_ptr<LuminanceSource> s) { return bitmapFor(std::move(s)); },
      [this, multi](BinaryBitmap& image) { return attempt(image, multi); });

  if (!result) return nullptr;
  stampOrientation(*result, pass * 90);
  OnResultFound(*result);
  return result;
}

std::optional<BarcodeReader::Results> BarcodeReader::DecodeMultiple(
    std::shared_ptr<LuminanceSource> luminanceSource) {
  auto bitmap = bitmapFor(luminanceSource);
  if (hasNoPixels(luminanceSource.get())) return std::nullopt;

  auto& hints = Options()->Hints();
  // A POSSIBLE_FORMATS value other than a list of formats is a misuse, whichever reader runs.
  const auto* formats = hints.get<std::vector<BarcodeFormat>>(DecodeHintType::POSSIBLE_FORMATS);
  const bool onlyQr =
      formats != nullptr && formats->size() == 1 && formats->front() == BarcodeFormat::QR_CODE;
  // Readers are made per call: they keep nothing between calls but what they wrap.
  auto decodeAll = [&](BinaryBitmap& image) -> std::optional<Results> {
    std::optional<Results> found;
    if (deadlineReached(hints.shared().get())) return found;
    try {
      if (onlyQr) {
        // A reader of its own for a QR-only request: its page finder places many symbols in one
        // pass, and a symbol it cannot place (strongly skewed, say) is still read singly.
        found = SymbologyReaders::decodeEvery(SymbologyReaders::makeTwoDimensional(BarcodeFormat::QR_CODE),
                                              image, hints.shared());
      } else if (auto* multiple = dynamic_cast<Multi::MultipleBarcodeReader*>(reader_.get())) {
        // The multi-format reader (or any reader that reads many symbols itself).
        found = multiple->decodeMultiple(image, hints.shared());
      } else {
        found = SymbologyReaders::decodeOnStrips(reader_, image, hints.shared());
      }
    } catch (const ReaderException&) {
      return std::nullopt;
    }
    return found;
  };

  int passes = 1;
  if (autoRotate_) {
    hints.set(DecodeHintType::TRY_HARDER_WITHOUT_ROTATION, true);
    passes = 4;
  }

  auto [results, pass] = runPasses<std::optional<Results>>(
      std::move(bitmap), std::move(luminanceSource), passes, autoRotate_, tryInverted_, hints.shared().get(),
      [this](std::shared_ptr<LuminanceSource> s) { return bitmapFor(std::move(s)); }, decodeAll);

  if (!results || results->empty()) return std::nullopt;
  for (const auto& result : *results)
    if (result) stampOrientation(*result, pass * 90);
  OnResultsFound(*results);
  return results;
}

}  // namespace Kodrin
