// Image files for kodrin read: JPEG, PNG, GIF, TIFF (every page), WebP, BMP and PNM, decoded
// straight to 8-bit grey, which is all the reader needs. Every decoder here reads bytes from
// anywhere: sizes are checked against the limits from the header, before any pixel is decoded.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace KodrinCli {

// Why an input could not be read, as a sentence without the file name ("the image is too large:
// ...", "the JPEG data is damaged: ..."); the caller puts the name in front.
class ImageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Thrown by the decoders when ImageLimits::deadline passes before the image is decoded.
class ImageTimeout : public ImageError {
 public:
  ImageTimeout() : ImageError("the time limit ran out while the image was decoded (--timeout)") {}
};

using Deadline = std::optional<std::chrono::steady_clock::time_point>;

struct ImageLimits {
  // The largest image decoded (width x height), refused from the header.
  long long maxPixels = 100'000'000;
  // Called with a page's pixel count once its header is read and before it is decoded; the
  // object returned is kept with the page and released with it. Lets several decoders share one
  // pixel budget. Empty: nothing is reserved.
  std::function<std::shared_ptr<void>(long long pixels)> reserve;
  // Decoding stops with ImageTimeout once this passes: a large image takes seconds to decode,
  // and a time limit must hold for that too. Read afresh at every check, so it may move.
  Deadline deadline;
};

// The largest input read, derived from the pixel limit: room for the widest uncompressed layout
// (four bytes per pixel) of the largest image allowed, plus headers.
std::size_t maxInputBytes(long long maxPixels);

struct GreyPage {
  int width = 0;
  int height = 0;
  // 1-based page number in a file that holds several images (TIFF); 0 when it holds one.
  int page = 0;
  std::vector<std::uint8_t> pixels;   // width * height bytes, row by row, top row first
  std::shared_ptr<void> reservation;  // what ImageLimits::reserve returned for this page
};

// Reads a whole file ("-" is standard input), refusing it once it passes maxBytes, and, when a
// deadline is given, once the deadline passes while waiting for data (a FIFO without a writer
// waits no longer than that). A stream that starts with no known image signature is refused after
// its first bytes, so an endless stream of other data is not read to its end.
std::vector<std::uint8_t> readInputFile(const std::string& path, std::size_t maxBytes,
                                        Deadline deadline = {});

// Decodes every image in the bytes, calling onPage for each, one page at a time.
void decodeImagePages(std::span<const std::uint8_t> encoded, const ImageLimits& limits,
                      const std::function<void(GreyPage&&)>& onPage);

// The first (or only) page; the same errors.
GreyPage decodeImage(std::span<const std::uint8_t> encoded, const ImageLimits& limits = {});

namespace Detail {
// The library's grey of a colour, except that a grey colour keeps its value exactly.
std::uint8_t greyOf(std::uint32_t r, std::uint32_t g, std::uint32_t b);
// A grey with its alpha, composited over white.
std::uint8_t greyOver(std::uint32_t grey, std::uint32_t alpha);
// The hand-written decoders for the simple formats, each calling onPage once.
void decodeBmp(std::span<const std::uint8_t> encoded, const ImageLimits& limits,
               const std::function<void(GreyPage&&)>& onPage);
void decodePnm(std::span<const std::uint8_t> encoded, const ImageLimits& limits,
               const std::function<void(GreyPage&&)>& onPage);
// Refuses a size outside 1..limits.maxPixels pixels with ImageError.
void checkSize(long long width, long long height, const ImageLimits& limits);
// Refuses a size outside 1..limits.maxPixels (ImageError), then reserves and allocates the page.
GreyPage newPage(long long width, long long height, const ImageLimits& limits);

// The decoders' look at limits.deadline from their row loops. A clock read costs about as much as
// decoding a few dozen pixels, so it is read once about every megapixel decoded, which on the
// largest images is a few milliseconds of work.
class DecodeClock {
 public:
  explicit DecodeClock(const ImageLimits& limits) : limits_(limits) {}
  // Counts pixels decoded; true once the deadline has passed (looked at once a megapixel).
  bool expired(std::size_t pixels) {
    pending_ += pixels;
    if (pending_ < CHECK_PIXELS) return false;
    pending_ = 0;
    return passed();
  }
  // True once the deadline has passed, looked at now.
  bool passed() const { return limits_.deadline && std::chrono::steady_clock::now() >= *limits_.deadline; }
  // The same, throwing ImageTimeout; for loops that C code does not call back into.
  void advance(std::size_t pixels) {
    if (expired(pixels)) throw ImageTimeout();
  }

 private:
  static constexpr std::size_t CHECK_PIXELS = std::size_t{1} << 20;
  const ImageLimits& limits_;
  std::size_t pending_ = 0;
};
}  // namespace Detail

}  // namespace KodrinCli
