// BarcodeReader: the one entry point through which an application reads barcodes.
//
// It wraps the caller's bitmap, raw pixels or luminance source in a binarizer and a BinaryBitmap,
// hands that to its Reader (a MultiFormatReader unless another is given), optionally retries on
// the inverted image and on the image turned by 90-degree steps, stamps the orientation into the
// result and raises its events. Nothing found is a null result, never an exception; errors are
// raised only for misuse. A decode stops early, with what it has found, once the options'
// deadline (DecodingOptions::setDeadline) has passed.
//
// Threads: an instance serves one thread at a time (it keeps learnt state between calls, and its
// options and events are not locked). Separate instances are independent: any number of threads
// may each decode with their own reader at once.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "kodrin/core/Event.h"
#include "kodrin/image/Binarizer.h"
#include "kodrin/image/BinaryBitmap.h"
#include "kodrin/image/LuminanceSource.h"
#include "kodrin/reader/DecodingOptions.h"
#include "kodrin/reader/IBarcodeReader.h"
#include "kodrin/reader/IMultipleBarcodeReader.h"
#include "kodrin/reader/Reader.h"

namespace Kodrin {

class MultiFormatReader;

class BarcodeReader : public IBarcodeReader, public IMultipleBarcodeReader {
 public:
  using LuminanceSourceFactory =
      std::function<std::shared_ptr<LuminanceSource>(const Platform::WriteableBitmap&)>;
  using BinarizerFactory = std::function<std::shared_ptr<Binarizer>(std::shared_ptr<LuminanceSource>)>;
  using RGBLuminanceSourceFactory =
      std::function<std::shared_ptr<LuminanceSource>(std::span<const std::uint8_t>, int, int, BitmapFormat)>;

  // The process-wide defaults: a BitmapLuminanceSource, a HybridBinarizer, an RGBLuminanceSource.
  static const LuminanceSourceFactory& defaultCreateLuminanceSource();
  static const BinarizerFactory& defaultCreateBinarizer();
  static const RGBLuminanceSourceFactory& defaultCreateRGBLuminanceSource();

  // A new MultiFormatReader and the default factories.
  BarcodeReader();
  BarcodeReader(std::shared_ptr<Kodrin::Reader> reader, LuminanceSourceFactory createLuminanceSource,
                BinarizerFactory createBinarizer);
  // Each empty argument is replaced by its default (an empty reader by a new MultiFormatReader).
  BarcodeReader(std::shared_ptr<Kodrin::Reader> reader, LuminanceSourceFactory createLuminanceSource,
                BinarizerFactory createBinarizer, RGBLuminanceSourceFactory createRGBLuminanceSource);
  ~BarcodeReader() override;
  BarcodeReader(const BarcodeReader&) = delete;
  BarcodeReader& operator=(const BarcodeReader&) = delete;

  // Created on first use. Setting another object (or nullptr, which makes the next get create a
  // fresh one) moves the change subscription to it and forgets the learnt configuration, so the
  // new options take effect on the next call.
  const std::shared_ptr<DecodingOptions>& Options() override;
  void setOptions(std::shared_ptr<DecodingOptions> options) override;
  const std::shared_ptr<Kodrin::Reader>& Reader() const noexcept { return reader_; }

  // Forwarded to Options().
  bool TryHarder() override { return Options()->TryHarder(); }
  void setTryHarder(bool value) override { Options()->setTryHarder(value); }
  bool PureBarcode() override { return Options()->PureBarcode(); }
  void setPureBarcode(bool value) override { Options()->setPureBarcode(value); }
  std::optional<std::string> CharacterSet() override { return Options()->CharacterSet(); }
  void setCharacterSet(std::optional<std::string> value) override {
    Options()->setCharacterSet(std::move(value));
  }
  std::optional<std::vector<BarcodeFormat>> PossibleFormats() override {
    return Options()->PossibleFormats();
  }
  void setPossibleFormats(std::optional<std::vector<BarcodeFormat>> value) override {
    Options()->setPossibleFormats(std::move(value));
  }
  // Plain stored flags: turn the image by 90-degree steps / retry on the inverted image.
  bool AutoRotate() const override { return autoRotate_; }
  void setAutoRotate(bool value) override { autoRotate_ = value; }
  bool TryInverted() const override { return tryInverted_; }
  void setTryInverted(bool value) override { tryInverted_ = value; }

  // The instance's factory, or the default when it has none.
  LuminanceSourceFactory CreateLuminanceSource() const;
  BinarizerFactory CreateBinarizer() const;

  // InvalidOperationException "You have to declare a luminance source delegate." without a
  // bitmap factory; ArgumentNullException "barcodeBitmap" for nullptr.
  std::shared_ptr<Result> Decode(const Platform::WriteableBitmap* barcodeBitmap) override;
  // ArgumentNullException "rawRGB" for a span without data; the source's own errors (size,
  // format) pass through unchanged.
  std::shared_ptr<Result> Decode(std::span<const std::uint8_t> rawRGB, int width, int height,
                                 BitmapFormat format) override;
  // ArgumentException "Binarizer must be non-null." when the binarizer factory returns nullptr.
  std::shared_ptr<Result> Decode(std::shared_ptr<LuminanceSource> luminanceSource) override;

  // The same inputs and errors; every barcode found, each printed instance once (two identical
  // labels are two results), with its points and orientation; or nullopt. With the possible
  // formats exactly {QR_CODE} the page's QR Codes are found in one pass; otherwise the reader
  // reads many symbols itself when it can (a MultiFormatReader does) and is repeated on the
  // strips around each symbol found when it cannot.
  std::optional<Results> DecodeMultiple(const Platform::WriteableBitmap* barcodeBitmap) override;
  std::optional<Results> DecodeMultiple(std::span<const std::uint8_t> rawRGB, int width, int height,
                                        BitmapFormat format) override;
  std::optional<Results> DecodeMultiple(std::shared_ptr<LuminanceSource> luminanceSource) override;

  EventToken addResultFound(ResultHandler handler) override { return resultFound_.add(std::move(handler)); }
  bool removeResultFound(EventToken token) override { return resultFound_.remove(token); }
  // The first handler installs NEED_RESULT_POINT_CALLBACK in the hints, removing the last one
  // takes it out again; either way the next call reconfigures.
  EventToken addResultPointFound(ResultPointHandler handler) override;
  bool removeResultPointFound(EventToken token) override;

  // Raise the events (nothing happens without subscribers).
  void OnResultFound(const Result& result);
  void OnResultsFound(const Results& results);
  void OnResultPointFound(const ResultPoint& point);

 private:
  // What the option and point callbacks reach; they hold it weakly, so options or hint maps that
  // outlive this reader never call into a destroyed object.
  struct Shared {
    bool usePreviousState = false;
    Event<const ResultPoint&> resultPointFound;
  };

  std::shared_ptr<LuminanceSource> sourceFromBitmap(const Platform::WriteableBitmap* barcodeBitmap);
  std::shared_ptr<LuminanceSource> sourceFromRaw(std::span<const std::uint8_t> rawRGB, int width, int height,
                                                 BitmapFormat format);
  std::shared_ptr<BinaryBitmap> bitmapFor(std::shared_ptr<LuminanceSource> source) const;
  std::shared_ptr<Result> attempt(BinaryBitmap& bitmap, MultiFormatReader* multi);
  void subscribe(DecodingOptions& options);
  void unsubscribe();
  void installPointCallback(DecodingOptions& options);
  static void stampOrientation(Result& result, int angle);

  std::shared_ptr<Kodrin::Reader> reader_;
  RGBLuminanceSourceFactory createRGBLuminanceSource_;
  LuminanceSourceFactory createLuminanceSource_;
  BinarizerFactory createBinarizer_;
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  std::shared_ptr<DecodingOptions> options_;
  Event<>::Token optionsToken_ = 0;
  Event<const Result&> resultFound_;
  bool autoRotate_ = false;
  bool tryInverted_ = false;
};

}  // namespace Kodrin
