// QR Code grid decoding with the mirrored retry.
#include "kodrin/qrcode/decoder/Decoder.h"

#include "kodrin/core/Errors.h"
#include "kodrin/qrcode/decoder/BitMatrixParser.h"
#include "kodrin/qrcode/decoder/DataBlock.h"
#include "kodrin/qrcode/decoder/DecodedBitStreamParser.h"
#include "kodrin/qrcode/decoder/QRCodeDecoderMetaData.h"

namespace Kodrin::QrCode::Internal {

// Reed-Solomon correction works over the QR Code Galois field GF(256); the same decoder serves
// every block of every symbol.
Decoder::Decoder() : rsDecoder(Common::ReedSolomon::GenericGF::QR_CODE_FIELD_256()) {}

std::shared_ptr<Common::DecoderResult> Decoder::decode(const std::vector<std::vector<bool>>& image,
                                                       const DecodeHints* hints) {
  // The number of rows fixes the size of the square grid. Any entries past the first `dimension`
  // in a row are ignored, so longer rows are accepted.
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

// Without a parser there is no mirrored retry, and the call fails at once.
std::shared_ptr<Common::DecoderResult> Decoder::decode(BitMatrix& bits, const DecodeHints* hints) {
  auto parser = BitMatrixParser::createBitMatrixParser(bits);
  if (!parser) return nullptr;

  // The first attempt reads the grid exactly as given.
  if (auto result = decode(*parser, hints)) return result;

  // The first attempt failed: restore the grid as sampled and read it as its mirror image. The
  // retry only goes ahead when version and format read in the mirrored positions.
  parser->remask();
  parser->setMirror(true);
  if (parser->readVersion() == nullptr) return nullptr;
  if (!parser->readFormatInformation()) return nullptr;

  // The grid is mirrored only after both checks succeed. A failed check therefore returns with
  // only the remask applied.
  parser->mirror();
  auto result = decode(*parser, hints);
  // Only a successful mirrored read is tagged, so callers can call applyMirroredCorrection on its
  // points.
  if (result) result->setOther(QRCodeDecoderMetaData(true));
  return result;
}

std::shared_ptr<Common::DecoderResult> Decoder::decode(BitMatrixParser& parser, const DecodeHints* hints) {
  const Version* version = parser.readVersion();
  if (version == nullptr) return nullptr;
  const auto formatInfo = parser.readFormatInformation();
  if (!formatInfo) return nullptr;
  // The reference points into the shared level held by `formatInfo`. That stays alive until the
  // stream parser, which gets its address, returns.
  const ErrorCorrectionLevel& ecLevel = *formatInfo->ErrorCorrectionLevel();

  const auto codewords = parser.readCodewords();
  if (!codewords) return nullptr;
  // An ArgumentException for a codeword count that does not match the version is not caught here
  // and reaches the caller.
  auto dataBlocks = DataBlock::getDataBlocks(*codewords, *version, ecLevel);

  // The data codeword counts are summed so the joined stream needs exactly one allocation.
  std::size_t totalBytes = 0;
  for (const auto& dataBlock : dataBlocks)
    totalBytes += static_cast<std::size_t>(dataBlock.NumDataCodewords());
  std::vector<std::uint8_t> resultBytes;
  resultBytes.reserve(totalBytes);

  // Correct each block and join their data codewords into one stream.
  for (auto& dataBlock : dataBlocks) {
    auto& codewordBytes = dataBlock.Codewords();
    const int numDataCodewords = dataBlock.NumDataCodewords();
    // One uncorrectable block fails the whole symbol.
    if (!correctErrors(codewordBytes, numDataCodewords)) return nullptr;
    // Blocks are joined in the order getDataBlocks returns them, and each block's check codewords
    // are left out.
    resultBytes.insert(resultBytes.end(), codewordBytes.begin(), codewordBytes.begin() + numDataCodewords);
  }

  return DecodedBitStreamParser::decode(resultBytes, *version, &ecLevel, hints);
}

bool Decoder::correctErrors(std::vector<std::uint8_t>& codewordBytes, int numDataCodewords) {
  codewordsInts.assign(codewordBytes.begin(), codewordBytes.end());
  // The check codewords are everything after the data codewords. For example, a block of 26
  // codewords with 19 data codewords has 7.
  const int numECCodewords = static_cast<int>(codewordBytes.size()) - numDataCodewords;
  // The corrected values are read back from the scratch copy, not from `codewordBytes`.
  if (!rsDecoder.decode(codewordsInts, numECCodewords)) return false;
  // Only the data codewords are used further on.
  for (int i = 0; i < numDataCodewords; i++)
    codewordBytes[static_cast<std::size_t>(i)] =
        static_cast<std::uint8_t>(codewordsInts[static_cast<std::size_t>(i)]);
  return true;
}

}  // namespace Kodrin::QrCode::Internal
