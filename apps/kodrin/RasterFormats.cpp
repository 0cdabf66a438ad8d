// BMP and PNM, decoded by hand: both are plain rasters behind a small header, so a checked
// decoder is short. Every offset and size comes from the file and is checked against the bytes
// there are before it is used; the data must cover the whole image before any pixel is stored.
#include <algorithm>
#include <bit>
#include <cctype>
#include <string>

#include "kodrin/ImageInput.h"

namespace KodrinCli::Detail {

namespace {

// --- BMP -------------------------------------------------------------------------------------

class LittleEndian {
 public:
  // Reads little-endian integers at absolute offsets of the whole BMP file. Every read goes
  // through need, so a file too short for a field throws ImageError instead of reading past the
  // end.
  explicit LittleEndian(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  // Written as two comparisons so that offset + n is never computed and cannot wrap. For a 14-byte
  // file, has(10, 4) is true and has(12, 4) is false. has(size, 0) is true, which callers use to
  // check an offset that may sit exactly at the end.
  bool has(std::size_t offset, std::size_t n) const {
    return offset <= bytes_.size() && n <= bytes_.size() - offset;
  }
  std::uint32_t u16(std::size_t offset) const {
    // The comma operator runs the bounds check first and then yields the two bytes, low byte
    // first.
    return need(offset, 2), bytes_[offset] | (bytes_[offset + 1] << 8);
  }
  std::uint32_t u32(std::size_t offset) const {
    need(offset, 4);
    // The top byte is cast to 32 bits before the shift by 24, so a byte of 0x80 or more does not
    // overflow a signed int.
    return bytes_[offset] | (bytes_[offset + 1] << 8) | (bytes_[offset + 2] << 16) |
           (static_cast<std::uint32_t>(bytes_[offset + 3]) << 24);
  }
  // Reinterprets the same four bytes as signed, which the wider headers need because a negative
  // height marks rows stored top-down.
  std::int32_t i32(std::size_t offset) const { return static_cast<std::int32_t>(u32(offset)); }

 private:
  void need(std::size_t offset, std::size_t n) const {
    // Only header fields are read through this class, which is why the message names the header;
    // pixel and palette bytes are checked with has before they are touched.
    if (!has(offset, n)) throw ImageError("the BMP data ends early, inside its header");
  }
  std::span<const std::uint8_t> bytes_;
};

// One colour channel given by a bit mask, scaled to 0..255.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t max = 0;

  // shift is the count of zero bits below the mask and max is the mask moved down to bit 0. For
  // 0x7C00 that gives shift 10 and max 31. A zero mask returns early with max 0, and operator()
  // never divides by it because it checks mask first.
  explicit Channel(std::uint32_t m) : mask(m) {
    if (!m) return;
    shift = std::countr_zero(m);
    max = (m >> shift);
    // A mask with holes counts as its span; values are still bounded by max.
  }
  std::uint32_t operator()(std::uint32_t pixel, std::uint32_t absent) const {
    if (!mask) return absent;
    // The product is taken in 64 bits so that a full 32-bit channel times 255 cannot overflow. A
    // 5-bit value of 31 gives 255, and 16 gives 16 * 255 / 31 = 131. With a mask that has holes,
    // such as 0b101, the masked value is still at most max, so the result stays within 0..255.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>((pixel & mask) >> shift) * 255u / max);
  }
};

// Run-length compressed rows (8 or 4 bits per pixel), bottom row first. Pixels the data never
// reaches keep colour 0; runs past the edge are dropped; the data may end early.
void decodeRunLength(std::span<const std::uint8_t> data, std::uint32_t bpp,
                     const std::uint8_t (&palette)[256], GreyPage& page, DecodeClock& clock) {
  // Both sides have already passed checkSize in the caller, so the casts see positive values.
  const std::size_t width = static_cast<std::size_t>(page.width),
                    height = static_cast<std::size_t>(page.height);
  // Pre-filling with palette entry 0 gives every pixel that the data skips, or never reaches,
  // colour 0.
  std::fill(page.pixels.begin(), page.pixels.end(), palette[0]);
  std::size_t x = 0, row = 0, at = 0;  // row counts from the bottom
  auto put = [&](std::uint8_t index) {
    // Writes outside the page are dropped, but x still advances, so a run that crosses the right
    // edge loses its tail rather than wrapping. Row 0 is the bottom line, which lands on the last
    // line of pixels.
    if (x < width && row < height) page.pixels[(height - 1 - row) * width + x] = palette[index];
    ++x;
  };
  // Every command is two bytes. Decoding stops when fewer than two remain or once every row is
  // done, which allows the data to end early.
  while (at + 2 <= data.size() && row < height) {
    const std::uint8_t count = data[at], value = data[at + 1];
    at += 2;
    if (count > 0) {
      // An encoded run repeats one value. At 4 bits per pixel the two nibbles alternate, high
      // nibble first, so a count of 3 with value 0x12 gives the indices 1, 2, 1.
      for (int i = 0; i < count; ++i) put(bpp == 8 ? value : (i % 2 ? value & 15 : value >> 4));
      continue;
    }
    switch (value) {
      case 0:  // end of line
        x = 0, ++row;
        // The clock is advanced by a whole row's worth of pixels at each end of line, whatever the
        // row actually held.
        clock.advance(width);
        break;
      case 1:  // end of bitmap
        return;
      case 2:  // move right and up
        // A move needs two more bytes, right then up. Without them the image keeps what it has so
        // far.
        if (at + 2 > data.size()) return;
        // Adding to row moves up the image, because rows count from the bottom.
        x += data[at], row += data[at + 1];
        at += 2;
        break;
      default: {  // a literal run of `value` pixels, padded to an even byte count
        // At 4 bits two pixels share a byte, so a literal run of 5 pixels reads 3 bytes. Values 0
        // to 2 were taken as escapes above, so a literal run always has at least 3 pixels.
        const std::size_t bytes = bpp == 8 ? value : (value + 1u) / 2;
        // A literal run cut short by the end of the data ends decoding, leaving the rest at colour
        // 0.
        if (at + bytes > data.size()) return;
        for (std::size_t i = 0; i < value; ++i)
          put(bpp == 8 ? data[at + i] : (i % 2 ? data[at + i / 2] & 15 : data[at + i / 2] >> 4));
        // The run is padded to an even byte count: 3 bytes advance by 4, and 4 bytes advance by 4.
        at += bytes + bytes % 2;
      }
    }
  }
}

void decodeBmpImpl(std::span<const std::uint8_t> encoded, const ImageLimits& limits,
                   const std::function<void(GreyPage&&)>& onPage) {
  const LittleEndian in(encoded);
  // The pixel data offset sits at byte 10 of the file header, and the info header, which starts
  // with its own size, begins at byte 14. A file shorter than 18 bytes throws here.
  const std::uint32_t dataOffset = in.u32(10);
  const std::uint32_t headerSize = in.u32(14);
  long long width = 0, height = 0;
  std::uint32_t bpp = 0, compression = 0, colours = 0;
  // The palette follows the info header directly.
  std::size_t paletteAt = 14 + static_cast<std::size_t>(headerSize);
  // Palette entries are blue, green, red and a reserved byte. The 12-byte core header drops the
  // reserved byte.
  std::size_t paletteEntry = 4;
  std::uint32_t masks[4] = {0, 0, 0, 0};
  // The 12-byte core header has unsigned 16-bit sides and no compression field, so compression
  // stays 0.
  if (headerSize == 12) {
    width = in.u16(18);
    height = in.u16(20);
    bpp = in.u16(24);
    paletteEntry = 3;
  } else if (headerSize >= 40 && headerSize <= 1024) {
    width = in.i32(18);
    height = in.i32(22);
    bpp = in.u16(28);
    compression = in.u32(30);
    colours = in.u32(46);
    if (compression == 3 || compression == 6) {
      // Masks follow a 40-byte header, or sit inside a longer one at the same place.
      const int count = compression == 6 || headerSize >= 56 ? 4 : 3;
      for (int i = 0; i < count; ++i) masks[i] = in.u32(54 + 4 * static_cast<std::size_t>(i));
      // Only with a header of exactly 40 bytes do the masks sit outside it, ahead of the palette.
      // Masks are accepted only at 16 or 32 bits per pixel, where no palette is read.
      if (headerSize == 40) paletteAt += 4 * static_cast<std::size_t>(count);
    }
  } else {
    throw ImageError("the BMP data is damaged: its header size " + std::to_string(headerSize) +
                     " is unknown");
  }
  const bool topDown = height < 0;
  // height is a long long, so negating even the most negative 32-bit value cannot overflow.
  height = topDown ? -height : height;
  checkSize(width, height, limits);
  const bool runLength = compression == 1 || compression == 2;
  // Code 1 needs 8 bits per pixel and code 2 needs 4, and neither may be stored top-down.
  if (runLength && (bpp != (compression == 1 ? 8u : 4u) || topDown))
    throw ImageError("the BMP data is damaged: run-length compression with " + std::to_string(bpp) +
                     " bits per pixel");
  // Compression codes 0 to 3 and 6 pass this check; all others are refused.
  if (compression > 3 && compression != 6)
    throw ImageError("the BMP compression " + std::to_string(compression) + " is not supported");
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
    throw ImageError("the BMP data is damaged: " + std::to_string(bpp) + " bits per pixel");
  // Colour masks are accepted only at 16 or 32 bits per pixel.
  if ((compression == 3 || compression == 6) && bpp != 16 && bpp != 32)
    throw ImageError("the BMP data is damaged: colour masks with " + std::to_string(bpp) + " bits per pixel");

  // Rows are padded to four bytes; checkSize bounds width, so this cannot overflow.
  const std::size_t stride = (static_cast<std::size_t>(width) * bpp + 31) / 32 * 4;
  // The whole uncompressed raster must be present before anything is allocated. For example, 10
  // pixels at 24 bits is 240 bits, and (240 + 31) / 32 * 4 gives a stride of 32 bytes: 30 bytes of
  // pixels and 2 of padding. Run-length data has no fixed size, so it is checked as it is read
  // instead.
  if (!runLength && !in.has(dataOffset, stride * static_cast<std::size_t>(height)))
    throw ImageError("the BMP data ends early: " + std::to_string(width) + "\u00d7" + std::to_string(height) +
                     " pixels need " + std::to_string(stride * static_cast<std::size_t>(height)) +
                     " bytes of pixel data");

  std::uint8_t palette[256];
  // Indices beyond the colours the file stores map to grey 0.
  std::fill(std::begin(palette), std::end(palette), 0);
  if (bpp <= 8) {
    const std::size_t maxColours = std::size_t{1} << bpp;
    // A count of 0 means the full 2^bpp colours, and larger counts are capped. At 8 bits, a count
    // of 300 reads 256 entries and a count of 16 reads 16.
    const std::size_t count = colours == 0 ? maxColours : std::min<std::size_t>(colours, maxColours);
    if (!in.has(paletteAt, count * paletteEntry))
      throw ImageError("the BMP data ends early, inside its palette");
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t* c = encoded.data() + paletteAt + i * paletteEntry;
      // Each entry is stored blue first, so c[2] is red.
      palette[i] = greyOf(c[2], c[1], c[0]);
    }
  }
  if (compression == 0) {
    // Uncompressed 16- and 32-bit pixels use the fixed 5-5-5 and 8-8-8 layouts. Their alpha mask
    // stays zero, so alpha yields 255 and the pixel counts as opaque.
    if (bpp == 16) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    if (bpp == 32) masks[0] = 0x00FF0000, masks[1] = 0x0000FF00, masks[2] = 0x000000FF;
  }
  const Channel red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);

  if (runLength) {
    // A data offset exactly at the end of the file passes and gives an empty span, which leaves
    // every pixel at colour 0.
    if (!in.has(dataOffset, 0)) throw ImageError("the BMP data ends early, before its pixels");
    GreyPage page = newPage(width, height, limits);
    DecodeClock clock(limits);
    decodeRunLength(encoded.subspan(dataOffset), bpp, palette, page, clock);
    onPage(std::move(page));
    return;
  }

  GreyPage page = newPage(width, height, limits);
  const std::size_t w = static_cast<std::size_t>(width);
  DecodeClock clock(limits);
  for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
    // The clock is advanced by each row's pixel count before that row is decoded.
    clock.advance(w);
    const std::uint8_t* row = encoded.data() + dataOffset + y * stride;
    // Bottom-up files store their first row at the bottom of the image.
    const std::size_t outY = topDown ? y : static_cast<std::size_t>(height) - 1 - y;
    std::uint8_t* out = page.pixels.data() + outY * w;
    for (std::size_t x = 0; x < w; ++x) {
      switch (bpp) {
        case 1:
          // At 1 bit per pixel, the most significant bit is the leftmost pixel.
          out[x] = palette[(row[x / 8] >> (7 - x % 8)) & 1];
          break;
        case 4:
          // At 4 bits per pixel, the high nibble is the left pixel.
          out[x] = palette[(row[x / 2] >> (x % 2 ? 0 : 4)) & 15];
          break;
        case 8:
          out[x] = palette[row[x]];
          break;
        case 24:
          // 24-bit pixels are stored blue, green, red.
          out[x] = greyOf(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
          break;
        default: {
          // Pixels of 16 or 32 bits are read little-endian, and the four channel masks split them.
          // With no alpha mask, alpha is 255.
          const std::uint32_t p = bpp == 16 ? row[2 * x] | (row[2 * x + 1] << 8)
                                            : row[4 * x] | (row[4 * x + 1] << 8) | (row[4 * x + 2] << 16) |
                                                  (static_cast<std::uint32_t>(row[4 * x + 3]) << 24);
          out[x] = greyOver(greyOf(red(p, 0), green(p, 0), blue(p, 0)), alpha(p, 255));
        }
      }
    }
  }
  onPage(std::move(page));
}

// --- PNM -------------------------------------------------------------------------------------

class PnmHeader {
 public:
  // Starts two bytes in, past the magic number.
  explicit PnmHeader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  // The next decimal number, after whitespace and comments; at most maxValue.
  long long number(const char* what, long long maxValue) {
    skipSpace();
    if (at_ >= bytes_.size() || !std::isdigit(bytes_[at_]))
      throw ImageError(std::string("the PNM data is damaged: no ") + what + " where one is expected");
    long long value = 0;
    while (at_ < bytes_.size() && std::isdigit(bytes_[at_])) {
      // The check after each digit keeps value at most maxValue, which the callers keep at 2^31 or
      // less, so value * 10 stays far inside long long.
      value = value * 10 + (bytes_[at_++] - '0');
      // A number is refused as soon as it passes the limit. With a limit of 65535, "70000" throws
      // at its fifth digit.
      if (value > maxValue)
        throw ImageError(std::string("the PNM data is damaged: the ") + what + " is larger than " +
                         std::to_string(maxValue));
    }
    return value;
  }
  // One 0 or 1 of a plain bitmap, which needs no space between digits.
  int bit() {
    // bit takes a single character, so "0110" yields four pixels.
    skipSpace();
    if (at_ >= bytes_.size() || (bytes_[at_] != '0' && bytes_[at_] != '1'))
      throw ImageError("the PNM data is damaged or ends early: a pixel is not 0 or 1");
    return bytes_[at_++] - '0';
  }
  // The single whitespace byte that ends a binary file's header.
  void endOfHeader() {
    // Exactly one whitespace byte ends the header. A raw sample that happens to be a space or
    // newline then still counts as data.
    if (at_ >= bytes_.size() || !std::isspace(bytes_[at_]))
      throw ImageError("the PNM data ends early, in its header");
    ++at_;
  }
  std::size_t at() const { return at_; }
  std::size_t left() const { return bytes_.size() - at_; }

 private:
  // A comment runs to the end of its line, and the line break after it is then skipped as
  // whitespace. Comments may therefore appear between any two numbers.
  void skipSpace() {
    while (at_ < bytes_.size()) {
      if (bytes_[at_] == '#') {
        while (at_ < bytes_.size() && bytes_[at_] != '\n' && bytes_[at_] != '\r') ++at_;
      } else if (std::isspace(bytes_[at_])) {
        ++at_;
      } else {
        break;
      }
    }
  }
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 2;
};

void decodePnmImpl(std::span<const std::uint8_t> encoded, const ImageLimits& limits,
                   const std::function<void(GreyPage&&)>& onPage) {
  // Kind 1 to 3 are text files (bitmap, greymap, pixmap) and 4 to 6 are their binary forms.
  const int kind = encoded[1] - '0';  // 1..6: plain/raw bitmap, greymap, pixmap
  const bool plain = kind <= 3;
  const bool bitmap = kind == 1 || kind == 4;
  const int samples = kind == 3 || kind == 6 ? 3 : 1;
  PnmHeader header(encoded);
  // This bound only keeps the parsed number inside long long; checkSize applies the real size
  // limits afterwards.
  constexpr long long maxSide = 1LL << 31;
  const long long width = header.number("width", maxSide);
  const long long height = header.number("height", maxSide);
  // Bitmaps carry no maximum value in their header, so they are treated as 0..1.
  const long long maxValue = bitmap ? 1 : header.number("maximum value", 65535);
  // A maximum value of 0 is refused because scale divides by it.
  if (maxValue < 1) throw ImageError("the PNM data is damaged: the maximum value is 0");
  checkSize(width, height, limits);
  // Text files have no single separator byte: number and bit skip any whitespace before each
  // pixel.
  if (!plain) header.endOfHeader();

  // Bytes the data needs at the least, checked before anything is allocated.
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  const std::size_t bytesPerSample = maxValue > 255 ? 2 : 1;
  // For P4, each row is packed eight pixels to a byte and rounded up, so a 10 × 3 bitmap needs 2 *
  // 3 = 6 bytes. Text files need at least one digit per sample, a lower bound only, so a short
  // text file still throws later in number or bit. Raw greymaps and pixmaps need an exact count.
  const std::size_t needed =
      kind == 4 ? (static_cast<std::size_t>(width) + 7) / 8 * static_cast<std::size_t>(height)
      : plain   ? pixels * static_cast<std::size_t>(samples)  // one digit each at the least
                : pixels * static_cast<std::size_t>(samples) * bytesPerSample;
  if (header.left() < needed)
    throw ImageError("the PNM data ends early: " + std::to_string(width) + "\u00d7" + std::to_string(height) +
                     " pixels need " + (plain ? "at least " : "") + std::to_string(needed) + " bytes");

  GreyPage page = newPage(width, height, limits);
  const std::uint8_t* data = encoded.data() + header.at();
  // Values above the maximum are clamped first. With a maximum of 1023, 512 maps to 512 * 255 /
  // 1023 = 127.
  auto scale = [maxValue](long long v) {
    return static_cast<std::uint32_t>(std::min(v, maxValue) * 255 / maxValue);
  };
  auto rawSample = [&data, bytesPerSample]() -> long long {
    // Two-byte samples are big-endian.
    long long v = bytesPerSample == 2 ? (data[0] << 8) | data[1] : data[0];
    data += bytesPerSample;
    return v;
  };
  const std::size_t w = static_cast<std::size_t>(width);
  const std::size_t h = static_cast<std::size_t>(height);
  DecodeClock clock(limits);
  // PNM stores the top row first, so pixels are written in order with one running index i.
  for (std::size_t y = 0, i = 0; y < h; ++y) {
    clock.advance(w);
    for (std::size_t x = 0; x < w; ++x, ++i) {
      std::uint32_t v[3] = {0, 0, 0};
      if (kind == 1) {
        // In a bitmap, 1 is black.
        v[0] = header.bit() ? 0 : 255;
      } else if (kind == 4) {
        // P4 rows start on a byte boundary, so the byte is found from the row and column. data
        // itself is not advanced.
        const std::uint8_t byte = data[y * ((w + 7) / 8) + x / 8];
        v[0] = (byte >> (7 - x % 8)) & 1 ? 0 : 255;
      } else {
        for (int s = 0; s < samples; ++s)
          v[s] = scale(plain ? header.number("pixel value", 65535) : rawSample());
      }
      // Greymap values are already 0..255 after scale, so they are stored directly.
      page.pixels[i] = samples == 3 ? greyOf(v[0], v[1], v[2]) : static_cast<std::uint8_t>(v[0]);
    }
  }
  onPage(std::move(page));
}

}  // namespace

void decodeBmp(std::span<const std::uint8_t> encoded, const ImageLimits& limits,
               const std::function<void(GreyPage&&)>& onPage) {
  // Forwards to the decoder in the unnamed namespace.
  decodeBmpImpl(encoded, limits, onPage);
}

void decodePnm(std::span<const std::uint8_t> encoded, const ImageLimits& limits,
               const std::function<void(GreyPage&&)>& onPage) {
  // Forwards to the decoder in the unnamed namespace.
  decodePnmImpl(encoded, limits, onPage);
}

}  // namespace KodrinCli::Detail
