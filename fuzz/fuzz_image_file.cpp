// Image files of every type the tool reads (JPEG, PNG, GIF, TIFF, WebP, BMP, PNM) through the
// same decoding the read command uses. The decoders may refuse a file with ImageError; nothing
// else may escape, and nothing may crash, hang or allocate beyond the pixel limit.
#include <cstddef>
#include <cstdint>
#include <span>

#include "kodrin/ImageInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  KodrinCli::ImageLimits limits;
  limits.maxPixels = 1 << 22;  // keeps each input quick; the checks are the same at any limit
  try {
    KodrinCli::decodeImagePages(
        std::span<const std::uint8_t>(data, size), limits, [](KodrinCli::GreyPage&& page) {
          // Touch every pixel, so a page shorter than it claims shows up under ASan.
          unsigned sum = 0;
          for (auto p : page.pixels) sum += p;
          if (page.pixels.size() !=
              static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height))
            __builtin_trap();
          (void)sum;
        });
  } catch (const KodrinCli::ImageError&) {
  }
  return 0;
}
