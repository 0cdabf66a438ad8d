// Image decoding for the read command through the system's image libraries (libjpeg-turbo,
// libspng, giflib, libtiff, libwebp), each asked for grey or read row by row into grey, so a
// file costs about one byte per pixel beyond the decoder's own buffers.
#include "kodrin/ImageInput.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <jpeglib.h>
#include <poll.h>
#include <spng.h>
#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>
#include <webp/decode.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <limits>

#include "kodrin/image/BaseLuminanceSource.h"

namespace KodrinCli {

namespace {

std::uint8_t greyOver(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t alpha) {
  return Detail::greyOver(Detail::greyOf(r, g, b), alpha);
}

// --- reading ---------------------------------------------------------------------------------

enum class FileType { Unknown, Jpeg, Png, Gif, Tiff, WebP, Bmp, Pnm };

FileType sniff(std::span<const std::uint8_t> b) {
  auto starts = [&b](std::initializer_list<int> magic, std::size_t at = 0) {
    if (b.size() < at + magic.size()) return false;
    std::size_t i = at;
    for (int m : magic)
      if (b[i++] != m) return false;
    return true;
  };
  if (starts({0xFF, 0xD8, 0xFF})) return FileType::Jpeg;
  if (starts({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'})) return FileType::Png;
  if (starts({'G', 'I', 'F', '8', '7', 'a'}) || starts({'G', 'I', 'F', '8', '9', 'a'})) return FileType::Gif;
  if (starts({'I', 'I', 42, 0}) || starts({'M', 'M', 0, 42}) || starts({'I', 'I', 43, 0}) ||
      starts({'M', 'M', 0, 43}))
    return FileType::Tiff;
  if (starts({'R', 'I', 'F', 'F'}) && starts({'W', 'E', 'B', 'P'}, 8)) return FileType::WebP;
  if (starts({'B', 'M'})) return FileType::Bmp;
  if (b.size() >= 3 && b[0] == 'P' && b[1] >= '1' && b[1] <= '6' && std::isspace(b[2])) return FileType::Pnm;
  return FileType::Unknown;
}

// Enough bytes to tell every signature above.
constexpr std::size_t SNIFF_BYTES = 12;

[[noreturn]] void notAnImage() {
  throw ImageError("not an image of a known type (JPEG, PNG, GIF, TIFF, WebP, BMP or PNM)");
}

std::string systemError(int error) {
  return std::strerror(error);
}

std::string lowerFirst(std::string text) {
  if (text.size() > 1 && std::isupper(static_cast<unsigned char>(text[0])) &&
      !std::isupper(static_cast<unsigned char>(text[1])))
    text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  while (!text.empty() && (text.back() == '\n' || text.back() == '.')) text.pop_back();
  return text;
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Waits until fd has data (or its end), at most until the deadline.
void awaitData(int fd, const Deadline& deadline) {
  if (!deadline) return;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) throw ImageError("no data arrived within the time limit (--timeout)");
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 1000 * 60)));
    if (ready > 0) return;
    if (ready < 0 && errno != EINTR) throw ImageError("cannot wait for data: " + systemError(errno));
  }
}

}  // namespace

std::size_t maxInputBytes(long long maxPixels) {
  constexpr long long slack = 1 << 20;
  const long long cap = (std::numeric_limits<long long>::max() - slack) / 4;
  return static_cast<std::size_t>(std::clamp(maxPixels, 0LL, cap) * 4 + slack);
}

std::vector<std::uint8_t> readInputFile(const std::string& path, std::size_t maxBytes, Deadline deadline) {
  // Non-blocking open: opening a FIFO that has no writer returns at once instead of waiting.
  const bool isStdin = path == "-";
  FileDescriptor owned(isStdin ? -1 : ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  const int fd = isStdin ? STDIN_FILENO : owned.get();
  if (fd < 0) throw ImageError(systemError(errno));

  struct stat info {};
  if (::fstat(fd, &info) != 0) throw ImageError("cannot read it: " + systemError(errno));
  if (S_ISDIR(info.st_mode)) throw ImageError("it is a directory");
  const bool regular = S_ISREG(info.st_mode);
  if (regular && static_cast<unsigned long long>(info.st_size) > maxBytes)
    throw ImageError("the file is too large: " + std::to_string(info.st_size) +
                     " bytes exceeds the limit of " + std::to_string(maxBytes) +
                     " bytes (raise --max-pixels)");
  if (!isStdin) {
    // Back to blocking reads; waiting is bounded by poll() below instead.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  }

  std::vector<std::uint8_t> data;
  if (regular) data.reserve(static_cast<std::size_t>(info.st_size));
  std::uint8_t buffer[65536];
  bool sniffed = false;
  for (;;) {
    if (!regular) awaitData(fd, deadline);
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        // A non-blocking standard input: wait for it (bounded by the deadline when given).
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, 1, 100);
        continue;
      }
      throw ImageError("cannot read it: " + systemError(errno));
    }
    if (n == 0) break;
    if (data.size() + static_cast<std::size_t>(n) > maxBytes)
      throw ImageError("the input is too large: it exceeds the limit of " + std::to_string(maxBytes) +
                       " bytes (raise --max-pixels)");
    data.insert(data.end(), buffer, buffer + n);
    if (!sniffed && data.size() >= SNIFF_BYTES) {
      sniffed = true;
      if (sniff(data) == FileType::Unknown) notAnImage();
    }
  }
  if (data.empty()) throw ImageError("it is empty");
  return data;
}

namespace Detail {

std::uint8_t greyOf(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return r == g && g == b ? static_cast<std::uint8_t>(r) : Kodrin::BaseLuminanceSource::greyOf(r, g, b);
}

std::uint8_t greyOver(std::uint32_t grey, std::uint32_t alpha) {
  // Composited over white, as the library's RGBA sources do; opaque pixels keep their grey.
  if (alpha == 255) return static_cast<std::uint8_t>(grey);
  return static_cast<std::uint8_t>(((grey * alpha) >> 8) + ((255u * (255u - alpha)) >> 8));
}

void checkSize(long long width, long long height, const ImageLimits& limits) {
  if (width <= 0 || height <= 0)
    throw ImageError("the image has no pixels: its header gives " + std::to_string(width) + "\u00d7" +
                     std::to_string(height));
  // Compared without multiplying, so no product can overflow.
  if (width > limits.maxPixels || height > limits.maxPixels / width)
    throw ImageError("image too large: " + std::to_string(width) + "\u00d7" + std::to_string(height) +
                     " exceeds " + std::to_string(limits.maxPixels) + " pixels (raise --max-pixels)");
}

GreyPage newPage(long long width, long long height, const ImageLimits& limits) {
  checkSize(width, height, limits);
  GreyPage page;
  if (limits.reserve) page.reservation = limits.reserve(width * height);
  page.width = static_cast<int>(width);
  page.height = static_cast<int>(height);
  page.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  return page;
}

}  // namespace Detail

using Detail::newPage;

namespace {

// --- JPEG (libjpeg-turbo) --------------------------------------------------------------------

// libjpeg reports errors through a callback that must not return; it jumps back to the decode
// call instead. No C++ object with a destructor lives in the frames it jumps over.
struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  bool tooManyScans;
  bool timedOut;
};

// The library calls its progress monitor once per scanline read and once per band of rows
// taken in from a scan, which makes it the place to look at the deadline.
struct JpegProgress {
  jpeg_progress_mgr manager;
  Detail::DecodeClock* clock;
};

// A progressive file may hold any number of scans, each a pass over the whole image; real files
// hold a dozen. Far more is a way to make the decoder spin.
constexpr int MAX_JPEG_SCANS = 200;
// Warnings (corrupt data the decoder steps over) are counted; so many means the data is noise.
constexpr long MAX_JPEG_WARNINGS = 1000;

// Runs one step of libjpeg work with its errors caught: false when the library gave up. Only
// this frame holds the jump point, and it has no object for the jump to skip.
bool jpegGuarded(JpegError& error, void (*step)(j_decompress_ptr, void*), j_decompress_ptr cinfo,
                 void* context) {
  if (setjmp(error.jump)) return false;
  step(cinfo, context);
  return true;
}

struct JpegRows {
  std::uint8_t* pixels;
  std::uint8_t* cmykRow;  // one row of CMYK samples, or null for grey output
};

void decodeJpeg(std::span<const std::uint8_t> encoded, const ImageLimits& limits,
                const std::function<void(GreyPage&&)>& onPage) {
  jpeg_decompress_struct cinfo{};
  JpegError error{};
  Detail::DecodeClock clock(limits);
  JpegProgress progress{{}, &clock};
  cinfo.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = [](j_common_ptr c) {
    auto* e = reinterpret_cast<JpegError*>(c->err);
    (*c->err->format_message)(c, e->message);
    std::longjmp(e->jump, 1);
  };
  error.manager.emit_message = [](j_common_ptr c, int level) {
    if (level < 0 && ++c->err->num_warnings > MAX_JPEG_WARNINGS) (*c->err->error_exit)(c);
  };
  progress.manager.progress_monitor = [](j_common_ptr c) {
    auto* d = reinterpret_cast<j_decompress_ptr>(c);
    auto* e = reinterpret_cast<JpegError*>(c->err);
    if (d->input_scan_number > MAX_JPEG_SCANS) {
      e->tooManyScans = true;
      std::longjmp(e->jump, 1);
    }
    if (reinterpret_cast<JpegProgress*>(c->progress)->clock->expired(d->image_width)) {
      e->timedOut = true;
      std::longjmp(e->jump, 1);
    }
  };
  jpeg_create_decompress(&cinfo);
  std::unique_ptr<jpeg_decompress_struct, void (*)(j_decompress_ptr)> destroy(&cinfo,
                                                                              jpeg_destroy_decompress);
  auto fail = [&error]() {
    if (error.timedOut) throw ImageTimeout();
    if (error.tooManyScans) throw ImageError("the JPEG data is damaged: it holds too many scans");
    throw ImageError("the JPEG data is damaged: " + lowerFirst(error.message));
  };

  cinfo.progress = &progress.manager;
  // Working memory beyond this fails (no temporary files) instead of growing without bound.
  cinfo.mem->max_memory_to_use =
      static_cast<long>(std::min<long long>(limits.maxPixels, 1LL << 40) * 8 + (16 << 20));
  jpeg_mem_src(&cinfo, encoded.data(), static_cast<unsigned long>(encoded.size()));
  if (!jpegGuarded(
          error, [](j_decompress_ptr c, void*) { jpeg_read_header(c, TRUE); }, &cinfo, nullptr))
    fail();
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_GRAYSCALE;
  GreyPage page = newPage(cinfo.image_width, cinfo.image_height, limits);
  std::vector<JSAMPLE> cmykRow(cmyk ? static_cast<std::size_t>(cinfo.image_width) * 4 : 0);
  JpegRows rows{page.pixels.data(), cmyk ? cmykRow.data() : nullptr};

  auto decode = [](j_decompress_ptr c, void* context) {
    const auto* r = static_cast<JpegRows*>(context);
    jpeg_start_decompress(c);
    const std::size_t width = c->output_width;
    while (c->output_scanline < c->output_height) {
      std::uint8_t* out = r->pixels + static_cast<std::size_t>(c->output_scanline) * width;
      JSAMPROW row = r->cmykRow ? r->cmykRow : out;
      jpeg_read_scanlines(c, &row, 1);
      if (!r->cmykRow) continue;
      // Adobe's CMYK JPEGs store inverted values: each byte is already 255 - ink.
      const bool adobe = c->saw_Adobe_marker;
      const std::uint8_t* s = r->cmykRow;
      for (std::size_t x = 0; x < width; ++x, s += 4) {
        const std::uint32_t k = adobe ? s[3] : 255u - s[3];
        auto channel = [adobe, k](std::uint32_t ink) { return (adobe ? ink : 255u - ink) * k / 255u; };
        out[x] = Detail::greyOf(channel(s[0]), channel(s[1]), channel(s[2]));
      }
    }
    jpeg_finish_decompress(c);
  };
  if (!jpegGuarded(error, decode, &cinfo, &rows)) fail();
  destroy.reset();
  onPage(std::move(page));
}

// --- PNG (libspng) ---------------------------------------------------------------------------

std::string spngError(int code) {
  return lowerFirst(spng_strerror(code));
}

void decodePng(std::span<const std::uint8_t> encoded, const ImageLimits& limits,
               const std::function<void(GreyPage&&)>& onPage) {
  std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(0), spng_ctx_free);
  if (!ctx) throw std::bad_alloc();
  spng_set_crc_action(ctx.get(), SPNG_CRC_USE, SPNG_CRC_USE);  // a wrong checksum is no reason to give up
  // Text and other ancillary chunks are kept in memory by the decoder: bound them.
  spng_set_chunk_limits(ctx.get(), 1 << 24, 1 << 26);
  spng_set_png_buffer(ctx.get(), encoded.data(), encoded.size());
  spng_ihdr ihdr{};
  if (int rc = spng_get_ihdr(ctx.get(), &ihdr)) throw ImageError("the PNG data is damaged: " + spngError(rc));
  GreyPage page = newPage(ihdr.width, ihdr.height, limits);

  const bool grey = ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE && ihdr.bit_depth <= 8;
  const int format = grey ? SPNG_FMT_G8 : SPNG_FMT_RGBA8;
  const int flags = SPNG_DECODE_PROGRESSIVE | (grey ? 0 : SPNG_DECODE_TRNS);
  std::size_t rowBytes = 0;
  if (int rc = spng_decoded_image_size(ctx.get(), format, &rowBytes))
    throw ImageError("the PNG data is damaged: " + spngError(rc));
  if (int rc = spng_decode_image(ctx.get(), nullptr, 0, format, flags))
    throw ImageError("the PNG data is damaged: " + spngError(rc));
  const std::size_t width = ihdr.width;
  std::vector<std::uint8_t> row(rowBytes / ihdr.height);

  // Interlaced images arrive in seven passes; each pass fills every dx-th pixel from x0 of its
  // rows, left where it belongs in the row buffer.
  static constexpr int passX0[7] = {0, 4, 0, 2, 0, 1, 0};
  static constexpr int passDx[7] = {8, 8, 4, 4, 2, 2, 1};
  Detail::DecodeClock clock(limits);
  for (;;) {
    clock.advance(width);
    spng_row_info info{};
    int rc = spng_get_row_info(ctx.get(), &info);
    if (rc == 0) rc = spng_decode_row(ctx.get(), row.data(), row.size());
    if (rc != 0 && rc != SPNG_EOI) throw ImageError("the PNG data is damaged: " + spngError(rc));
    if (info.row_num >= ihdr.height) throw ImageError("the PNG data is damaged: a row outside the image");
    const std::size_t x0 = ihdr.interlace_method ? passX0[info.pass] : 0;
    const std::size_t dx = ihdr.interlace_method ? passDx[info.pass] : 1;
    std::uint8_t* out = page.pixels.data() + static_cast<std::size_t>(info.row_num) * width;
    if (grey) {
      for (std::size_t x = x0; x < width; x += dx) out[x] = row[x];
    } else {
      for (std::size_t x = x0; x < width; x += dx)
        out[x] = greyOver(row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]);
    }
    if (rc == SPNG_EOI) break;
  }
  onPage(std::move(page));
}

// --- GIF (giflib) ----------------------------------------------------------------------------

struct GifSource {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
};

std::string gifError(int code) {
  const char* text = GifErrorString(code);
  return text ? lowerFirst(text) : "error " + std::to_string(code);
}

void decodeGif(std::span<const std::uint8_t> encoded, const ImageLimits& limits,
               const std::function<void(GreyPage&&)>& onPage) {
  GifSource source{encoded};
  int error = 0;
  auto read = [](GifFileType* gif, GifByteType* out, int n) -> int {
    auto* s = static_cast<GifSource*>(gif->UserData);
    const std::size_t count = std::min(static_cast<std::size_t>(std::max(n, 0)), s->bytes.size() - s->at);
    std::memcpy(out, s->bytes.data() + s->at, count);
    s->at += count;
    return static_cast<int>(count);
  };
  std::unique_ptr<GifFileType, void (*)(GifFileType*)> gif(DGifOpen(&source, read, &error),
                                                           [](GifFileType* g) {
                                                             int ignored = 0;
                                                             DGifCloseFile(g, &ignored);
                                                           });
  if (!gif) throw ImageError("the GIF data is damaged: " + gifError(error));
  auto damaged = [&gif]() { return ImageError("the GIF data is damaged: " + gifError(gif->Error)); };

  // The first image is drawn on the logical screen (white where it does not cover).
  int transparent = -1;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) throw damaged();
    if (type == TERMINATE_RECORD_TYPE) throw ImageError("the GIF file holds no image");
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) throw damaged();
      if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4 && (block[1] & 1)) transparent = block[4];
      while (block)
        if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) throw damaged();
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif.get()) == GIF_ERROR) throw damaged();
    const GifImageDesc& desc = gif->Image;
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!map || !map->Colors) throw ImageError("the GIF data is damaged: the image has no colour table");
    if (desc.Width <= 0 || desc.Height <= 0)
      throw ImageError("the GIF data is damaged: the image has no pixels");
    // A screen smaller than its image (common in the wild) grows to hold it.
    const long long width = std::max<long long>(gif->SWidth, static_cast<long long>(desc.Left) + desc.Width);
    const long long height =
        std::max<long long>(gif->SHeight, static_cast<long long>(desc.Top) + desc.Height);
    GreyPage page = newPage(width, height, limits);
    std::fill(page.pixels.begin(), page.pixels.end(), 255);

    std::uint8_t grey[256];
    for (int i = 0; i < 256; ++i) {
      if (i < map->ColorCount && i != transparent) {
        const GifColorType& c = map->Colors[i];
        grey[i] = Detail::greyOf(c.Red, c.Green, c.Blue);
      } else {
        grey[i] = 255;
      }
    }
    std::vector<GifPixelType> line(static_cast<std::size_t>(desc.Width));
    Detail::DecodeClock clock(limits);
    auto put = [&](int y) {
      clock.advance(static_cast<std::size_t>(desc.Width));
      if (DGifGetLine(gif.get(), line.data(), desc.Width) == GIF_ERROR) throw damaged();
      std::uint8_t* out =
          page.pixels.data() + static_cast<std::size_t>(desc.Top + y) * page.width + desc.Left;
      for (int x = 0; x < desc.Width; ++x) out[x] = grey[line[x]];
    };
    if (desc.Interlace) {
      static constexpr int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < desc.Height; y += step[pass]) put(y);
    } else {
      for (int y = 0; y < desc.Height; ++y) put(y);
    }
    onPage(std::move(page));
    return;
  }
}

// --- TIFF (libtiff) --------------------------------------------------------------------------

struct TiffSource {
  std::span<const std::uint8_t> bytes;
  toff_t at = 0;
  std::string firstError;
};

// A file may list pages without end; so many are not a document to scan.
constexpr int MAX_TIFF_PAGES = 1000;
// Rows converted at a time from the library's RGBA rendering: up to 64, in about 4 MB.
std::uint32_t tiffBandRows(std::uint32_t width) {
  return std::clamp<std::uint32_t>((1u << 20) / width, 1, 64);
}

// A page whose strips are taller than a band, stored the simple way (grey or bilevel, or RGB with
// 8 bits a sample, interleaved, upright, uncompressed or with a row-wise codec), is read a scanline
// at a time straight into grey. The RGBA rendering would decode such a strip in one call, which
// the time limit cannot interrupt, into a band of four bytes a pixel: for a single-strip page that
// is four times the image.
bool readsByScanline(TIFF* tiff) {
  std::uint16_t bits = 1, samples = 1, photometric = 0, planar = PLANARCONFIG_CONTIG, compression = 0;
  std::uint16_t orientation = ORIENTATION_TOPLEFT, format = SAMPLEFORMAT_UINT, extraCount = 0;
  std::uint16_t* extra = nullptr;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
  if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric)) return false;
  if (TIFFIsTiled(tiff) || planar != PLANARCONFIG_CONTIG || orientation != ORIENTATION_TOPLEFT ||
      format != SAMPLEFORMAT_UINT || extraCount != 0)
    return false;
  // JPEG inside TIFF may subsample its colour; the RGBA rendering deals with that.
  if (compression == COMPRESSION_JPEG || compression == COMPRESSION_OJPEG) return false;
  const bool grey = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
  return (grey && samples == 1 && (bits == 8 || bits == 1)) ||
         (photometric == PHOTOMETRIC_RGB && samples == 3 && bits == 8);
}

void readScanlines(TIFF* tiff, GreyPage& page, Detail::DecodeClock& clock,
                   const std::function<ImageError(const char*)>& damaged) {
  std::uint16_t bits = 1, samples = 1, photometric = 0;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
  const auto width = static_cast<std::size_t>(page.width);
  const std::size_t rowBytes = (width * bits * samples + 7) / 8;
  // The library's own figure, checked against ours: a row never writes past the buffer.
  if (TIFFScanlineSize64(tiff) != static_cast<std::uint64_t>(rowBytes))
    throw damaged("a row has the wrong size");
  std::vector<std::uint8_t> row(rowBytes);
  const std::uint8_t invert = photometric == PHOTOMETRIC_MINISWHITE ? 0xFF : 0;
  for (int y = 0; y < page.height; ++y) {
    clock.advance(width);
    if (TIFFReadScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0) < 0)
      throw damaged("a strip cannot be read");
    std::uint8_t* out = page.pixels.data() + static_cast<std::size_t>(y) * width;
    if (samples == 3) {
      for (std::size_t x = 0; x < width; ++x)
        out[x] = Detail::greyOf(row[3 * x], row[3 * x + 1], row[3 * x + 2]);
    } else if (bits == 8) {
      for (std::size_t x = 0; x < width; ++x) out[x] = row[x] ^ invert;
    } else {
      // One bit a pixel, the first pixel in the high bit; 1 is white unless MINISWHITE.
      for (std::size_t x = 0; x < width; ++x)
        out[x] = static_cast<std::uint8_t>(((row[x >> 3] >> (7 - (x & 7))) & 1) ? 0xFF : 0) ^ invert;
    }
  }
}

void decodeTiff(std::span<const std::uint8_t> encoded, const ImageLimits& limits,
                const std::function<void(GreyPage&&)>& onPage) {
  TiffSource source{encoded, 0, {}};
  std::unique_ptr<TIFFOpenOptions, void (*)(TIFFOpenOptions*)> options(TIFFOpenOptionsAlloc(),
                                                                       TIFFOpenOptionsFree);
  if (!options) throw std::bad_alloc();
  // No single allocation of the library beyond the RGBA band we ask for and a strip or tile of
  // the largest image allowed.
  TIFFOpenOptionsSetMaxSingleMemAlloc(
      options.get(),
      static_cast<tmsize_t>(std::min<long long>(limits.maxPixels, 1LL << 36) * 8 + (16 << 20)));
  TIFFOpenOptionsSetErrorHandlerExtR(
      options.get(),
      [](TIFF*, void* user, const char*, const char* format, va_list args) -> int {
        auto* s = static_cast<TiffSource*>(user);
        if (s->firstError.empty()) {
          char text[512];
          std::vsnprintf(text, sizeof text, format, args);
          s->firstError = text;
        }
        return 1;
      },
      &source);
  TIFFOpenOptionsSetWarningHandlerExtR(
      options.get(), [](TIFF*, void*, const char*, const char*, va_list) -> int { return 1; }, nullptr);

  auto read = [](thandle_t h, tdata_t out, tmsize_t n) -> tmsize_t {
    auto* s = static_cast<TiffSource*>(h);
    if (n < 0 || s->at >= s->bytes.size()) return 0;
    const std::size_t count =
        std::min(static_cast<std::size_t>(n), static_cast<std::size_t>(s->bytes.size() - s->at));
    std::memcpy(out, s->bytes.data() + s->at, count);
    s->at += count;
    return static_cast<tmsize_t>(count);
  };
  auto write = [](thandle_t, tdata_t, tmsize_t) -> tmsize_t { return 0; };
  auto seek = [](thandle_t h, toff_t offset, int whence) -> toff_t {
    auto* s = static_cast<TiffSource*>(h);
    const toff_t base = whence == SEEK_CUR ? s->at : whence == SEEK_END ? s->bytes.size() : 0;
    if (offset > std::numeric_limits<toff_t>::max() - base) return static_cast<toff_t>(-1);
    s->at = base + offset;
    return s->at;
  };
  auto close = [](thandle_t) -> int { return 0; };
  auto size = [](thandle_t h) -> toff_t { return static_cast<TiffSource*>(h)->bytes.size(); };
  auto map = [](thandle_t, tdata_t*, toff_t*) -> int { return 0; };
  auto unmap = [](thandle_t, tdata_t, toff_t) {};

  std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(
      TIFFClientOpenExt("input", "rm", &source, read, write, seek, close, size, map, unmap, options.get()),
      TIFFClose);
  auto damaged = [&source](const char* what) {
    return ImageError(std::string("the TIFF data is damaged") + (source.firstError.empty()
                                                                     ? std::string(": ") + what
                                                                     : ": " + lowerFirst(source.firstError)));
  };
  if (!tiff) throw damaged("no readable header");

  const int pages = TIFFNumberOfDirectories(tiff.get());
  if (pages > MAX_TIFF_PAGES)
    throw ImageError("the TIFF file holds too many pages (" + std::to_string(pages) + ")");
  for (int index = 0; index < pages; ++index) {
    if (index > 0 && !TIFFSetDirectory(tiff.get(), static_cast<tdir_t>(index)))
      throw damaged("a page cannot be found");
    std::uint32_t width = 0, height = 0;
    TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
    GreyPage page = newPage(width, height, limits);
    page.page = pages > 1 ? index + 1 : 0;

    // A band holds whole strips (or rows of tiles): the library decodes a strip from its start
    // for every band that reaches into it, so smaller bands would decode tall strips again and
    // again.
    std::uint32_t blockRows = 0;
    if (!TIFFGetField(tiff.get(), TIFFIsTiled(tiff.get()) ? TIFFTAG_TILELENGTH : TIFFTAG_ROWSPERSTRIP,
                      &blockRows))
      blockRows = height;
    const std::uint32_t bandRows = std::max(tiffBandRows(width), std::min(blockRows, height));
    Detail::DecodeClock clock(limits);
    if (bandRows > tiffBandRows(width) && readsByScanline(tiff.get())) {
      readScanlines(tiff.get(), page, clock, damaged);
      onPage(std::move(page));
      continue;
    }

    char message[1024] = "";
    TIFFRGBAImage image{};
    if (!TIFFRGBAImageOK(tiff.get(), message) || !TIFFRGBAImageBegin(&image, tiff.get(), 0, message)) {
      const std::string pageName = pages > 1 ? "page " + std::to_string(index + 1) + ": " : "";
      throw ImageError("the TIFF " + pageName + "cannot be read: " + lowerFirst(message));
    }
    std::unique_ptr<TIFFRGBAImage, void (*)(TIFFRGBAImage*)> end(&image, TIFFRGBAImageEnd);
    image.req_orientation = ORIENTATION_TOPLEFT;
    std::vector<std::uint32_t> band(static_cast<std::size_t>(width) * bandRows);
    for (std::uint32_t y = 0; y < height; y += bandRows) {
      const std::uint32_t rows = std::min(bandRows, height - y);
      // A band is decoded in one call; the clock is looked at between bands.
      clock.advance(static_cast<std::size_t>(width) * rows);
      image.row_offset = static_cast<int>(y);
      image.col_offset = 0;
      if (!TIFFRGBAImageGet(&image, band.data(), width, rows)) throw damaged("a strip cannot be read");
      std::uint8_t* out = page.pixels.data() + static_cast<std::size_t>(y) * width;
      for (std::size_t i = 0; i < static_cast<std::size_t>(width) * rows; ++i) {
        const std::uint32_t p = band[i];
        out[i] = greyOver(TIFFGetR(p), TIFFGetG(p), TIFFGetB(p), TIFFGetA(p));
      }
    }
    end.reset();
    onPage(std::move(page));
  }
}

// --- WebP (libwebp) --------------------------------------------------------------------------

// The bytes given to the incremental decoder at a time.
constexpr std::size_t WEBP_SLICE_BYTES = 16 << 10;

void decodeWebP(std::span<const std::uint8_t> encoded, const ImageLimits& limits,
                const std::function<void(GreyPage&&)>& onPage) {
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) throw ImageError("the WebP decoder cannot start");
  if (WebPGetFeatures(encoded.data(), encoded.size(), &config.input) != VP8_STATUS_OK)
    throw ImageError("the WebP data is damaged: no readable header");
  if (config.input.has_animation) throw ImageError("animated WebP images are not supported");
  GreyPage page = newPage(config.input.width, config.input.height, limits);

  // Decoded as luma (our grey buffer) plus half-size chroma planes and, with alpha, an alpha
  // plane: about 1.5 to 2.5 bytes per pixel instead of 4 for RGBA.
  const int width = page.width, height = page.height;
  const std::size_t chromaWidth = (static_cast<std::size_t>(width) + 1) / 2;
  const std::size_t chromaSize = chromaWidth * ((static_cast<std::size_t>(height) + 1) / 2);
  std::vector<std::uint8_t> u(chromaSize), v(chromaSize), alpha;
  if (config.input.has_alpha) alpha.resize(page.pixels.size());
  config.output.colorspace = config.input.has_alpha ? MODE_YUVA : MODE_YUV;
  config.output.is_external_memory = 1;
  WebPYUVABuffer& yuva = config.output.u.YUVA;
  yuva.y = page.pixels.data();
  yuva.y_stride = width;
  yuva.y_size = page.pixels.size();
  yuva.u = u.data();
  yuva.v = v.data();
  yuva.u_stride = yuva.v_stride = static_cast<int>(chromaWidth);
  yuva.u_size = yuva.v_size = chromaSize;
  yuva.a = alpha.empty() ? nullptr : alpha.data();
  yuva.a_stride = alpha.empty() ? 0 : width;
  yuva.a_size = alpha.size();
  // Fed to the incremental decoder a slice at a time, so the deadline is looked at between
  // slices. The decoder's work per slice follows the bytes in it, except for an image that
  // compresses to almost nothing (one colour), which is decoded within one slice.
  std::unique_ptr<WebPIDecoder, void (*)(WebPIDecoder*)> decoder(WebPIDecode(nullptr, 0, &config),
                                                                 WebPIDelete);
  if (!decoder) throw ImageError("the WebP decoder cannot start");
  Detail::DecodeClock clock(limits);
  VP8StatusCode status = VP8_STATUS_SUSPENDED;
  for (std::size_t fed = 0; status == VP8_STATUS_SUSPENDED && fed < encoded.size();) {
    fed = std::min(encoded.size(), fed + WEBP_SLICE_BYTES);
    // The whole prefix each time, read in place.
    status = WebPIUpdate(decoder.get(), encoded.data(), fed);
    if (status == VP8_STATUS_SUSPENDED && clock.passed()) throw ImageTimeout();
  }
  decoder.reset();
  WebPFreeDecBuffer(&config.output);
  if (status == VP8_STATUS_SUSPENDED) throw ImageError("the WebP data ends early");
  if (status != VP8_STATUS_OK)
    throw ImageError("the WebP data is damaged (status " + std::to_string(status) + ")");

  // Luma is stored in the video range 16..235; stretch it to 0..255.
  for (std::size_t i = 0; i < page.pixels.size(); ++i) {
    const int y = std::clamp((static_cast<int>(page.pixels[i]) - 16) * 255 / 219, 0, 255);
    page.pixels[i] = Detail::greyOver(static_cast<std::uint32_t>(y), alpha.empty() ? 255u : alpha[i]);
  }
  onPage(std::move(page));
}

}  // namespace

void decodeImagePages(std::span<const std::uint8_t> encoded, const ImageLimits& limits,
                      const std::function<void(GreyPage&&)>& onPage) {
  if (encoded.empty()) throw ImageError("it is empty");
  switch (sniff(encoded)) {
    case FileType::Jpeg:
      return decodeJpeg(encoded, limits, onPage);
    case FileType::Png:
      return decodePng(encoded, limits, onPage);
    case FileType::Gif:
      return decodeGif(encoded, limits, onPage);
    case FileType::Tiff:
      return decodeTiff(encoded, limits, onPage);
    case FileType::WebP:
      return decodeWebP(encoded, limits, onPage);
    case FileType::Bmp:
      return Detail::decodeBmp(encoded, limits, onPage);
    case FileType::Pnm:
      return Detail::decodePnm(encoded, limits, onPage);
    case FileType::Unknown:
      break;
  }
  notAnImage();
}

GreyPage decodeImage(std::span<const std::uint8_t> encoded, const ImageLimits& limits) {
  std::optional<GreyPage> first;
  decodeImagePages(encoded, limits, [&first](GreyPage&& page) {
    if (!first) first = std::move(page);
  });
  if (!first) throw ImageError("the file holds no image");
  return std::move(*first);
}

}  // namespace KodrinCli
