// Reading many QR Codes per image, and structured-append ordering and joining.
#include "kodrin/multi/qrcode/QRCodeMultiReader.h"

#include <algorithm>
#include <map>
#include <utility>

#include "kodrin/core/Errors.h"
#include "kodrin/image/BinaryBitmap.h"
#include "kodrin/multi/qrcode/detector/MultiDetector.h"
#include "kodrin/multi/qrcode/detector/MultiFinderPatternFinder.h"
#include "kodrin/reader/ResultPositions.h"

namespace Kodrin::Multi::QrCode {

namespace {

// The int stored under `type`, or nullopt when the result holds no int there, so callers can tell
// a missing sequence or parity from a stored zero.
std::optional<int> intMetadata(const Result& result, ResultMetadataType type) {
  if (const int* value = result.metadata<int>(type)) return *value;
  return std::nullopt;
}

}  // namespace

std::optional<Results> QRCodeMultiReader::decodeMultiple(BinaryBitmap& image, const DecodeHintsPtr& hints) {
  const auto matrix = image.BlackMatrix();
  // Without a binarised matrix there is nothing to search, and no results is reported as nullopt
  // rather than an empty list.
  if (!matrix) return std::nullopt;
  const DecodeHints* hintMap = hints.get();

  // Left default-constructed when there are no hints or no callback hint, and handed to the finder
  // either way.
  ResultPointCallback callback;
  if (hintMap != nullptr)
    if (const auto* stored = hintMap->get<ResultPointCallback>(DecodeHintType::NEED_RESULT_POINT_CALLBACK))
      callback = *stored;
  Internal::MultiFinderPatternFinder finder(*matrix, callback);
  const auto infos = finder.findMulti(hintMap);
  Internal::MultiDetector detector(*matrix);

  Results results;
  // The finder patterns of the symbols decoded so far: a pattern belongs to one symbol only.
  std::vector<ResultPoint> used;
  // A linear search; `used` grows by three points per decoded symbol, so it stays short on a real
  // page.
  auto isUsed = [&used](const ResultPoint& p) {
    return std::find(used.begin(), used.end(), p) != used.end();
  };
  std::size_t attempts = 0;
  for (const auto& info : infos) {
    // A triple that shares any pattern with a decoded symbol is skipped before counting, so it
    // does not use up the attempt budget.
    if (isUsed(info.BottomLeft()) || isUsed(info.TopLeft()) || isUsed(info.TopRight())) continue;
    // Counted before detection, so triples that fail to detect or decode still count; the 2049th
    // eligible triple ends the loop.
    if (++attempts > MAX_DECODED_TRIPLES) break;
    const auto detectorResult = detector.processFinderPatternInfo(info);
    if (!detectorResult) continue;
    std::shared_ptr<Common::DecoderResult> decoderResult;
    try {
      decoderResult = getDecoder().decode(*detectorResult->Bits(), hintMap);
    } catch (const ReaderException&) {
      continue;
    }
    if (!decoderResult) continue;
    // Marked only after a successful decode, so a failed triple never blocks its patterns.
    used.insert(used.end(), {info.BottomLeft(), info.TopLeft(), info.TopRight()});
    // Duplicates are judged by position in `image`, since these points are already in its
    // coordinates.
    appendIfNew(results, resultOf(*decoderResult, detectorResult->Points()), image);
  }
  if (results.empty()) return std::nullopt;
  return ProcessStructuredAppend(results);
}

bool QRCodeMultiReader::SaSequenceSort(const std::shared_ptr<Result>& a, const std::shared_ptr<Result>& b) {
  return intMetadata(*a, ResultMetadataType::STRUCTURED_APPEND_SEQUENCE).value_or(0) <
         intMetadata(*b, ResultMetadataType::STRUCTURED_APPEND_SEQUENCE).value_or(0);
}

Results QRCodeMultiReader::ProcessStructuredAppend(const Results& results) {
  Results newResults;
  // Messages keyed by (parity, part count), in order of first appearance.
  std::vector<std::pair<std::pair<int, int>, Results>> messages;
  for (const auto& result : results) {
    if (!result) continue;
    const auto sequence = intMetadata(*result, ResultMetadataType::STRUCTURED_APPEND_SEQUENCE);
    const auto parity = intMetadata(*result, ResultMetadataType::STRUCTURED_APPEND_PARITY);
    if (!sequence || !parity) {
      newResults.push_back(result);
      continue;
    }
    // The low four bits of the sequence hold the part count minus one; for example, 0x23 gives a
    // count of 4 (and index 2 in the high bits).
    const std::pair<int, int> key{*parity, (*sequence & 0x0F) + 1};
    auto it = std::find_if(messages.begin(), messages.end(), [&](const auto& m) { return m.first == key; });
    if (it == messages.end()) {
      messages.push_back({key, {}});
      it = messages.end() - 1;
    }
    it->second.push_back(result);
  }

  for (auto& [key, parts] : messages) {
    // Within one message every part has the same low bits, so ordering by the whole sequence value
    // orders the parts by index.
    std::stable_sort(parts.begin(), parts.end(), SaSequenceSort);
    // One part per index: a message printed twice gives each index twice.
    Results unique;
    for (const auto& part : parts)
      if (unique.empty() || SaSequenceSort(unique.back(), part)) unique.push_back(part);
    newResults.insert(newResults.end(), unique.begin(), unique.end());

    const int count = key.second;
    // For example, with a count of 3 and sequences 0x02, 0x12 and 0x22, the indices are 0, 1 and
    // 2, so the message is complete; with one part missing the size check fails at once.
    bool complete = static_cast<int>(unique.size()) == count;
    for (int index = 0; complete && index < count; ++index)
      complete = (*intMetadata(*unique[static_cast<std::size_t>(index)],
                               ResultMetadataType::STRUCTURED_APPEND_SEQUENCE) >>
                  4) == index;
    if (!complete) continue;

    std::string text;
    std::vector<std::uint8_t> rawBytes;
    std::vector<std::uint8_t> byteSegment;
    ResultPoints points;
    for (const auto& part : unique) {
      if (part->Text()) text += *part->Text();
      if (part->RawBytes())
        rawBytes.insert(rawBytes.end(), part->RawBytes()->begin(), part->RawBytes()->end());
      if (const auto* segments = part->metadata<ByteSegments>(ResultMetadataType::BYTE_SEGMENTS))
        for (const auto& segment : *segments)
          byteSegment.insert(byteSegment.end(), segment.begin(), segment.end());
      if (part->ResultPoints())
        points.insert(points.end(), part->ResultPoints()->begin(), part->ResultPoints()->end());
    }
    auto combined = std::make_shared<Result>(std::move(text), std::move(rawBytes), std::move(points),
                                             BarcodeFormat::QR_CODE);
    // The byte segments of all parts become one segment, and the metadata is added only when there
    // is at least one byte.
    if (!byteSegment.empty())
      combined->putMetadata(ResultMetadataType::BYTE_SEGMENTS, ByteSegments{std::move(byteSegment)});
    // The joined result carries the parity but no sequence, so a second pass would treat it as a
    // standalone result.
    combined->putMetadata(ResultMetadataType::STRUCTURED_APPEND_PARITY, key.first);
    newResults.push_back(std::move(combined));
  }
  return newResults;
}

}  // namespace Kodrin::Multi::QrCode
