// Arbitrary rows through the RSS-14 and RSS Expanded readers, several rows per input so that the
// halves and stored rows kept between rows (stacked symbols) are exercised too. The first byte
// picks how the rest becomes rows: raw bits, or run lengths alternating white and black, which
// reach the character decoders and the payload decoders far more often. Each row is also read
// reversed, as the row-scanning frame does. With bit 2 of the first byte set, the rest is a grey
// image instead (its width from the second byte) for the pass over rows, columns and diagonals
// cut between pixels.
#include <cstddef>
#include <cstdint>

#include "FuzzRows.h"
#include "kodrin/core/BitArray.h"
#include "kodrin/image/RGBLuminanceSource.h"
#include "kodrin/oned/rss/FineRows.h"
#include "kodrin/oned/rss/RSS14Reader.h"
#include "kodrin/oned/rss/expanded/RSSExpandedReader.h"

using namespace Kodrin;
using namespace Kodrin::OneD::RSS;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > 4096) return 0;
  const std::uint8_t mode = data[0];
  const int stretch = (mode & 2) ? 1 + (mode >> 5) : 1;
  RSS14Reader rss14;
  Expanded::RSSExpandedReader expanded;
  if (mode & 4) {
    const int width = 1 + data[1];
    const int height = static_cast<int>((size - 2) / static_cast<std::size_t>(width));
    if (height < 1) return 0;
    RGBLuminanceSource image(
        std::span<const std::uint8_t>(data + 2, static_cast<std::size_t>(width) * height), width, height,
        true);
    auto hints = std::make_shared<DecodeHints>();
    hints->set(DecodeHintType::TRY_HARDER, true);
    OneD::OneDReader* readers[] = {&rss14, &expanded};
    auto result = FineRows::decode(image, hints, readers);
    if (result && !result->Text()) __builtin_trap();
    return 0;
  }
  // The input splits into up to eight rows at bytes of value 0xFF.
  std::size_t start = 1;
  int rowNumber = 0;
  while (start < size && rowNumber < 8) {
    std::size_t end = start;
    while (end < size && data[end] != 0xFF) ++end;
    if (end > start) {
      BitArray row = KodrinFuzz::rowFrom(data + start, end - start, (mode & 1) != 0, 0x0F, stretch);
      for (int pass = 0; pass < 2; ++pass) {
        for (OneD::OneDReader* reader :
             {static_cast<OneD::OneDReader*>(&rss14), static_cast<OneD::OneDReader*>(&expanded)}) {
          auto result = reader->decodeRow(rowNumber, row, nullptr);
          if (result && !result->Text()) __builtin_trap();  // a result always has a text
        }
        row.reverse();
      }
    }
    ++rowNumber;
    start = end + 1;
  }
  return 0;
}
