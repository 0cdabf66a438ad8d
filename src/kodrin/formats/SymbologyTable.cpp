// The symbology table: which reader and which writer serve each format.
//
// This is the one place that names every symbology, so it sits above all of them; the dispatchers
// in reader/ and writer/ reach the symbologies through the functions declared there.
#include "kodrin/aztec/AztecReader.h"
#include "kodrin/aztec/AztecWriter.h"
#include "kodrin/datamatrix/DataMatrixReader.h"
#include "kodrin/datamatrix/DataMatrixWriter.h"
#include "kodrin/maxicode/MaxiCodeReader.h"
#include "kodrin/multi/GenericMultipleBarcodeReader.h"
#include "kodrin/multi/qrcode/QRCodeMultiReader.h"
#include "kodrin/oned/CodaBarWriter.h"
#include "kodrin/oned/Code128Writer.h"
#include "kodrin/oned/Code39Writer.h"
#include "kodrin/oned/EAN13Writer.h"
#include "kodrin/oned/EAN8Writer.h"
#include "kodrin/oned/ITFWriter.h"
#include "kodrin/oned/MSIWriter.h"
#include "kodrin/oned/MultiFormatOneDReader.h"
#include "kodrin/oned/PlesseyWriter.h"
#include "kodrin/oned/UPCAWriter.h"
#include "kodrin/pdf417/PDF417Reader.h"
#include "kodrin/pdf417/PDF417Writer.h"
#include "kodrin/qrcode/QRCodeReader.h"
#include "kodrin/qrcode/QRCodeWriter.h"
#include "kodrin/reader/SymbologyReaders.h"
#include "kodrin/writer/SymbologyWriters.h"

namespace Kodrin {

std::shared_ptr<Reader> SymbologyReaders::makeOneDimensional(const DecodeHintsPtr& hints) {
  return std::make_shared<OneD::MultiFormatOneDReader>(hints);
}

std::shared_ptr<Reader> SymbologyReaders::makeTwoDimensional(BarcodeFormat format) {
  // Each takes no hints when built and reads them in decode.
  switch (format) {
    case BarcodeFormat::QR_CODE:
      return std::make_shared<QrCode::QRCodeReader>();
    case BarcodeFormat::DATA_MATRIX:
      return std::make_shared<DataMatrix::DataMatrixReader>();
    case BarcodeFormat::AZTEC:
      return std::make_shared<Aztec::AztecReader>();
    case BarcodeFormat::PDF_417:
      return std::make_shared<PDF417::PDF417Reader>();
    case BarcodeFormat::MAXICODE:
      return std::make_shared<MaxiCode::MaxiCodeReader>();
    default:
      return nullptr;
  }
}

std::optional<Multi::Results> SymbologyReaders::decodeEvery(const std::shared_ptr<Reader>& reader,
                                                            BinaryBitmap& image,
                                                            const DecodeHintsPtr& hints) {
  if (auto* multiple = dynamic_cast<Multi::MultipleBarcodeReader*>(reader.get()))
    return multiple->decodeMultiple(image, hints);
  std::optional<Multi::Results> found;
  // The QR reader's many-symbol form: one finder pass for the whole page.
  if (dynamic_cast<QrCode::QRCodeReader*>(reader.get()) != nullptr)
    found = Multi::QrCode::QRCodeMultiReader().decodeMultiple(image, hints);
  // A reader without a many-symbol form, or a QR Code the page finder could not place
  // (strongly skewed, say): the reader again on the strips around what it finds.
  if (!found) found = decodeOnStrips(reader, image, hints);
  return found;
}

std::optional<Multi::Results> SymbologyReaders::decodeOnStrips(const std::shared_ptr<Reader>& reader,
                                                               BinaryBitmap& image,
                                                               const DecodeHintsPtr& hints) {
  Multi::GenericMultipleBarcodeReader strips(reader);
  auto found = strips.decodeMultiple(image, hints);
  // Where the strips went too deep or found several symbols, there may be more.
  if (found && (strips.StoppedAtMaxDepth() || found->size() >= 2))
    Multi::readWithFoundPaintedOver(*reader, image, hints, *found);
  return found;
}

namespace {

using WriterFactory = std::unique_ptr<Writer> (*)();

template <class W>
std::unique_ptr<Writer> create() {
  return std::make_unique<W>();
}

struct FormatWriter {
  BarcodeFormat format;
  WriterFactory factory;
};

// The writers' format table, in its fixed order (MultiFormatWriter::SupportedWriters reports this order):
//   EAN_8, EAN_13, UPC_A, QR_CODE, CODE_39, CODE_128, ITF, PDF_417, CODABAR, MSI, PLESSEY,
//   DATA_MATRIX, AZTEC.
// A symbology writer joins by adding its one row at its place in that order, e.g.
//   {BarcodeFormat::EAN_8, &create<OneD::EAN8Writer>},
// Formats without a row have no encoder. A new writer is created for every call.
const std::vector<FormatWriter>& formatMap() {
  static const std::vector<FormatWriter> table = {
      {BarcodeFormat::EAN_8, &create<OneD::EAN8Writer>},
      {BarcodeFormat::EAN_13, &create<OneD::EAN13Writer>},
      {BarcodeFormat::UPC_A, &create<OneD::UPCAWriter>},
      {BarcodeFormat::QR_CODE, &create<QrCode::QRCodeWriter>},
      {BarcodeFormat::CODE_39, &create<OneD::Code39Writer>},
      {BarcodeFormat::CODE_128, &create<OneD::Code128Writer>},
      {BarcodeFormat::ITF, &create<OneD::ITFWriter>},
      {BarcodeFormat::PDF_417, &create<PDF417::PDF417Writer>},
      {BarcodeFormat::CODABAR, &create<OneD::CodaBarWriter>},
      {BarcodeFormat::MSI, &create<OneD::MSIWriter>},
      {BarcodeFormat::PLESSEY, &create<OneD::PlesseyWriter>},
      {BarcodeFormat::DATA_MATRIX, &create<DataMatrix::DataMatrixWriter>},
      {BarcodeFormat::AZTEC, &create<Aztec::AztecWriter>},
  };
  return table;
}

}  // namespace

std::unique_ptr<Writer> SymbologyWriters::make(BarcodeFormat format) {
  for (const auto& row : formatMap())
    if (row.format == format) return row.factory();
  return nullptr;
}

const std::vector<BarcodeFormat>& SymbologyWriters::formats() {
  static const std::vector<BarcodeFormat> list = [] {
    std::vector<BarcodeFormat> v;
    for (const auto& row : formatMap()) v.push_back(row.format);
    return v;
  }();
  return list;
}

}  // namespace Kodrin
