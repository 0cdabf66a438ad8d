// The process-wide format table and the dispatch through it.
#include "kodrin/writer/MultiFormatWriter.h"


#include "kodrin/aztec/AztecWriter.h"
#include "kodrin/core/Errors.h"

// One include per symbology writer in the table below.
#include "kodrin/datamatrix/DataMatrixWriter.h"
#include "kodrin/oned/CodaBarWriter.h"
#include "kodrin/oned/Code128Writer.h"
#include "kodrin/oned/Code39Writer.h"
#include "kodrin/oned/EAN13Writer.h"
#include "kodrin/oned/EAN8Writer.h"
#include "kodrin/oned/ITFWriter.h"
#include "kodrin/oned/MSIWriter.h"
#include "kodrin/oned/PlesseyWriter.h"
#include "kodrin/oned/UPCAWriter.h"
#include "kodrin/pdf417/PDF417Writer.h"
#include "kodrin/qrcode/QRCodeWriter.h"

namespace Kodrin {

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

// The format table, in its fixed order (SupportedWriters reports this order):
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

std::unique_ptr<Writer> MultiFormatWriter::createWriter(BarcodeFormat format) {
  for (const auto& row : formatMap())
    if (row.format == format) return row.factory();
  return nullptr;
}

const std::vector<BarcodeFormat>& MultiFormatWriter::SupportedWriters() {
  static const std::vector<BarcodeFormat> formats = [] {
    std::vector<BarcodeFormat> v;
    for (const auto& row : formatMap()) v.push_back(row.format);
    return v;
  }();
  return formats;
}

BitMatrix MultiFormatWriter::encode(const std::string& contents, BarcodeFormat format, int width, int height,
                                    const EncodeHints* hints) {
  auto writer = createWriter(format);
  if (!writer) throw ArgumentException("No encoder available for format " + toString(format));
  return writer->encode(contents, format, width, height, hints);
}

}  // namespace Kodrin
