// QR Code grid decoding with the mirrored retry.
#include "kodrin/qrcode/decoder/Decoder.h"

#include "kodrin/core/Errors.h"
#include "kodrin/qrcode/decoder/BitMatrixParser.h"
#include "kodrin/qrcode/decoder/DataBlock.h"
#include "kodrin/qrcode/decoder/DecodedBitStreamParser.h"
#include "kodrin/qrcode/decoder/QRCodeDecoderMetaData.h"

namespace Kodrin::QrCode::Internal {

Decoder::Decoder() : rsDecoder(Common::ReedSolomon::GenericGF::QR_CODE_FIELD_256()) {}

std::shared_ptr<Common::DecoderResult> Decoder::decode(const std::vector<std::vector<bool>>& image,
                                                       const DecodeHints* hints) {
  const int dimension = static_cast<int>(image.size());
  BitMatrix bits(dimension);
  for (int i = 0; i < dimension; i++) {
    const auto& row = image[static_cast<std::size_t>(i)];
    if (static_cast<int>(row.size()) < dimension) throw IndexOutOfRangeException();
    for (int j = 0; j < dimension; j++)
      if (row[static_cast<std::size_t>(j)]) bits.set(j, i);
  }
  return decode(bits, hints);
}

std::shared_ptr<Common::DecoderResult> Decoder::decode(BitMatrix& bits, const DecodeHints* hints) {
  // Construct a parser and read version, error-correction level
  auto parser = BitMatrixParser::createBitMatrixParser(bits);
  if (!parser) return nullptr;

  if (auto result = decode(*parser, hints)) return result;

  // Revert the bit matrix
  parser->remask();
  // Will be attempting a mirrored reading of the version and format info.
  parser->setMirror(true);
  // Preemptively read the version and format information.
  if (parser->readVersion() == nullptr) return nullptr;
  if (!parser->readFormatInformation()) return nullptr;

  // Since we're here, this means we have successfully detected some kind of version and format
  // information when mirrored. This is a good sign, that the QR code may be mirrored, and we
  // should try once more with a mirrored content.
  parser->mirror();
  auto result = decode(*parser, hints);
  if (result) result->setOther(QRCodeDecoderMetaData(true));
  return result;
}

std::shared_ptr<Common::DecoderResult> Decoder::decode(BitMatrixParser& parser, const DecodeHints* hints) {
  const Version* version = parser.readVersion();
  if (version == nullptr) return nullptr;
  const auto formatInfo = parser.readFormatInformation();
  if (!formatInfo) return nullptr;
  const ErrorCorrectionLevel& ecLevel = *formatInfo->ErrorCorrectionLevel();

  // Read codewords
  const auto codewords = parser.readCodewords();
  if (!codewords) return nullptr;
  // Separate into data blocks
  auto dataBlocks = DataBlock::getDataBlocks(*codewords, *version, ecLevel);

  // Count total number of data bytes
  std::size_t totalBytes = 0;
  for (const auto& dataBlock : dataBlocks) totalBytes += static_cast<std::size_t>(dataBlock.NumDataCodewords());
  std::vector<std::uint8_t> resultBytes;
  resultBytes.reserve(totalBytes);

  // Error-correct and copy data blocks together into a stream of bytes
  for (auto& dataBlock : dataBlocks) {
    auto& codewordBytes = dataBlock.Codewords();
    const int numDataCodewords = dataBlock.NumDataCodewords();
    if (!correctErrors(codewordBytes, numDataCodewords)) return nullptr;
    resultBytes.insert(resultBytes.end(), codewordBytes.begin(), codewordBytes.begin() + numDataCodewords);
  }

  // Decode the contents of that stream of bytes
  return DecodedBitStreamParser::decode(resultBytes, *version, &ecLevel, hints);
}

bool Decoder::correctErrors(std::vector<std::uint8_t>& codewordBytes, int numDataCodewords) {
  // First read into an array of ints
  codewordsInts.assign(codewordBytes.begin(), codewordBytes.end());
  const int numECCodewords = static_cast<int>(codewordBytes.size()) - numDataCodewords;
  if (!rsDecoder.decode(codewordsInts, numECCodewords)) return false;
  // Copy back into array of bytes -- only need to worry about the bytes that were data. We don't
  // care about errors in the error-correction codewords
  for (int i = 0; i < numDataCodewords; i++)
    codewordBytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(codewordsInts[static_cast<std::size_t>(i)]);
  return true;
}

}  // namespace Kodrin::QrCode::Internal
