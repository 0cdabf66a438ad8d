// Output forms of a module matrix and the atomic file writer.
#include "kodrin/Output.h"

#include <fcntl.h>
#include <stb/stb_image_write.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_easy_font.h>
#pragma GCC diagnostic pop

#include "kodrin/core/Checked.h"

namespace KodrinCli {

using Kodrin::BitMatrix;

namespace {

bool isLinear(const BitMatrix& m) {
  return m.Height() == 1;
}

// Rows of cells drawn: a linear symbol is stretched to its bar height.
int drawnRows(const BitMatrix& m, const RenderOptions& o) {
  return isLinear(m) ? std::max(1, o.barHeight) : m.Height();
}

bool cell(const BitMatrix& m, int x, int y) {
  return m.get(x, isLinear(m) ? 0 : y);
}

std::string printable(const std::string& text) {
  std::string s;
  for (char c : text)
    if (c >= ' ' && c <= '~') s += c;
  return s;
}

// The caption as filled rectangles in font units (stb's easy font draws axis-aligned quads).
struct Glyphs {
  std::vector<std::array<float, 4>> rects;  // x0, y0, x1, y1
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
};

Glyphs layoutCaption(const std::string& caption) {
  Glyphs g;
  std::string text = printable(caption);
  if (text.empty()) return g;
  // Each quad takes 64 bytes and a glyph has at most a dozen; room for 16 each, so no glyph is
  // ever cut off by a full buffer.
  std::vector<char> buffer(text.size() * 16 * 64 + 64);
  unsigned char color[4] = {0, 0, 0, 255};
  const int quads =
      stb_easy_font_print(0, 0, text.data(), color, buffer.data(), static_cast<int>(buffer.size()));
  struct Vertex {
    float x, y, z;
    unsigned char c[4];
  };
  static_assert(sizeof(Vertex) == 16);
  for (int q = 0; q < quads; q++) {
    Vertex v[4];
    std::memcpy(v, buffer.data() + static_cast<std::size_t>(q) * sizeof v, sizeof v);
    std::array<float, 4> r = {v[0].x, v[0].y, v[0].x, v[0].y};
    for (const auto& p : v) {
      r[0] = std::min(r[0], p.x);
      r[1] = std::min(r[1], p.y);
      r[2] = std::max(r[2], p.x);
      r[3] = std::max(r[3], p.y);
    }
    if (g.rects.empty()) {
      g.minX = r[0], g.minY = r[1], g.maxX = r[2], g.maxY = r[3];
    } else {
      g.minX = std::min(g.minX, r[0]), g.minY = std::min(g.minY, r[1]);
      g.maxX = std::max(g.maxX, r[2]), g.maxY = std::max(g.maxY, r[3]);
    }
    g.rects.push_back(r);
  }
  return g;
}

// The caption pieces to draw: the explicit ones, or the whole caption under the whole symbol.
std::vector<CaptionPiece> captionPieces(const BitMatrix& m, const RenderOptions& o) {
  if (!isLinear(m)) return {};
  std::vector<CaptionPiece> pieces;
  for (const CaptionPiece& p :
       o.pieces.empty() ? std::vector<CaptionPiece>{{o.caption, 0, m.Width()}} : o.pieces)
    if (!printable(p.text).empty()) pieces.push_back({printable(p.text), p.fromCell, p.toCell});
  return pieces;
}

bool inLongBars(const RenderOptions& o, int x) {
  return std::any_of(o.longBars.begin(), o.longBars.end(),
                     [x](const auto& r) { return x >= r.first && x < r.second; });
}

void fill(GreyImage& image, int x0, int y0, int x1, int y1) {
  for (int y = std::max(0, y0); y < std::min(image.height, y1); y++)
    std::fill(image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width + std::max(0, x0),
              image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width +
                  std::max(std::max(0, x0), std::min(image.width, x1)),
              '\0');
}

std::string xmlEscaped(const std::string& text) {
  std::string s;
  for (char c : text) {
    switch (c) {
      case '&':
        s += "&amp;";
        break;
      case '<':
        s += "&lt;";
        break;
      case '>':
        s += "&gt;";
        break;
      case '"':
        s += "&quot;";
        break;
      default:
        s += c;
    }
  }
  return s;
}

std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

}  // namespace

std::optional<OutputType> outputTypeForPath(std::string_view path) {
  const auto dot = path.find_last_of('.');
  const auto slash = path.find_last_of('/');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return std::nullopt;
  const auto type = parseOutputType(path.substr(dot + 1));
  if (type == OutputType::TERMINAL) return std::nullopt;
  return type;
}

std::optional<OutputType> parseOutputType(std::string_view name) {
  std::string lower;
  for (char c : name) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (lower == "png") return OutputType::PNG;
  if (lower == "svg") return OutputType::SVG;
  if (lower == "pbm") return OutputType::PBM;
  if (lower == "txt") return OutputType::TXT;
  if (lower == "terminal") return OutputType::TERMINAL;
  return std::nullopt;
}

const char* outputTypeName(OutputType type) {
  switch (type) {
    case OutputType::PNG:
      return "png";
    case OutputType::SVG:
      return "svg";
    case OutputType::PBM:
      return "pbm";
    case OutputType::TXT:
      return "txt";
    case OutputType::TERMINAL:
      return "terminal";
  }
  return "?";
}

GreyImage drawText(const std::string& text, int fontScale) {
  const Glyphs glyphs = layoutCaption(text);
  GreyImage image;
  if (glyphs.rects.empty() || fontScale < 1) return image;
  const float f = static_cast<float>(fontScale);
  image.width = static_cast<int>((glyphs.maxX - glyphs.minX) * f);
  image.height = static_cast<int>((glyphs.maxY - glyphs.minY) * f);
  image.pixels.assign(Kodrin::checkedSize(image.width, image.height, 1, "Image size"), '\xff');
  for (const auto& r : glyphs.rects)
    fill(image, static_cast<int>((r[0] - glyphs.minX) * f), static_cast<int>((r[1] - glyphs.minY) * f),
         static_cast<int>((r[2] - glyphs.minX) * f), static_cast<int>((r[3] - glyphs.minY) * f));
  return image;
}

GreyImage rasterize(const BitMatrix& matrix, const RenderOptions& options) {
  const int scale = std::max(1, options.scale);
  const int rows = drawnRows(matrix, options);
  const std::int64_t symbolWidth = static_cast<std::int64_t>(matrix.Width()) * scale;
  const std::int64_t symbolHeight = static_cast<std::int64_t>(rows) * scale;
  Kodrin::checkedSize(symbolWidth, symbolHeight, 1, "Image size");

  // The caption's font scale: in proportion to the bars, but small enough that every piece fits
  // the cells it stands under (at least 1: the text is drawn whole even under a narrow symbol).
  const std::vector<CaptionPiece> pieces = captionPieces(matrix, options);
  std::vector<Glyphs> glyphs;
  int f = std::max(1, static_cast<int>((symbolHeight + 15) / 30));
  float glyphHeight = 0;
  for (const CaptionPiece& p : pieces) {
    glyphs.push_back(layoutCaption(p.text));
    const float textWidth = glyphs.back().maxX - glyphs.back().minX;
    const float room = static_cast<float>(std::max(1, p.toCell - p.fromCell) * scale);
    while (f > 1 && textWidth * static_cast<float>(f) > room) f--;
    glyphHeight = std::max(glyphHeight, glyphs.back().maxY);
  }
  const int textHeight = static_cast<int>(glyphHeight * static_cast<float>(f));
  const std::int64_t band = pieces.empty() ? 0 : textHeight + 5 * f;

  // Where each piece goes; text wider than the symbol widens the image on that side.
  std::vector<int> lefts;
  std::int64_t padLeft = 0, padRight = 0;
  for (std::size_t i = 0; i < pieces.size(); i++) {
    const int textWidth = static_cast<int>((glyphs[i].maxX - glyphs[i].minX) * static_cast<float>(f));
    const int centre = (pieces[i].fromCell + pieces[i].toCell) * scale / 2;
    lefts.push_back(centre - textWidth / 2);
    padLeft = std::max<std::int64_t>(padLeft, f - lefts.back());
    padRight = std::max<std::int64_t>(padRight, lefts.back() + textWidth + f - symbolWidth);
  }

  const std::int64_t drawnWidth = symbolWidth + padLeft + padRight;
  const std::int64_t drawnHeight = symbolHeight + band;
  GreyImage image;
  image.width = static_cast<int>(std::max<std::int64_t>(drawnWidth, options.width));
  image.height = static_cast<int>(std::max<std::int64_t>(drawnHeight, options.height));
  image.pixels.assign(Kodrin::checkedSize(image.width, image.height, 1, "Image size"), '\xff');
  const int x0 = static_cast<int>((image.width - drawnWidth) / 2 + padLeft);
  const int y0 = static_cast<int>((image.height - drawnHeight) / 2);

  // One pixel row per cell row, copied to the scale's other rows.
  std::string line(static_cast<std::size_t>(symbolWidth), '\xff');
  for (int y = 0; y < rows; y++) {
    std::fill(line.begin(), line.end(), '\xff');
    for (int x = 0; x < matrix.Width(); x++)
      if (cell(matrix, x, y)) std::fill_n(line.begin() + static_cast<std::ptrdiff_t>(x) * scale, scale, '\0');
    for (int k = 0; k < scale; k++)
      std::copy(
          line.begin(), line.end(),
          image.pixels.begin() +
              (static_cast<std::ptrdiff_t>(y0) + static_cast<std::ptrdiff_t>(y) * scale + k) * image.width +
              x0);
  }
  if (pieces.empty()) return image;

  // Long bars reach halfway down the digits; the text sits 2 font units under the bars.
  const int top = y0 + static_cast<int>(symbolHeight) + 2 * f;
  for (int x = 0; x < matrix.Width(); x++)
    if (inLongBars(options, x) && cell(matrix, x, 0))
      fill(image, x0 + x * scale, y0 + static_cast<int>(symbolHeight), x0 + (x + 1) * scale,
           top + textHeight / 2);
  for (std::size_t i = 0; i < pieces.size(); i++)
    for (const auto& r : glyphs[i].rects)
      fill(image, x0 + lefts[i] + static_cast<int>((r[0] - glyphs[i].minX) * static_cast<float>(f)),
           top + static_cast<int>(r[1] * static_cast<float>(f)),
           x0 + lefts[i] + static_cast<int>((r[2] - glyphs[i].minX) * static_cast<float>(f)),
           top + static_cast<int>(r[3] * static_cast<float>(f)));
  return image;
}

std::string toPng(const BitMatrix& matrix, const RenderOptions& options) {
  const GreyImage image = rasterize(matrix, options);
  std::string png;
  auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
  };
  if (!stbi_write_png_to_func(append, &png, image.width, image.height, 1, image.pixels.data(), image.width))
    throw std::runtime_error("cannot encode the PNG image");
  return png;
}

std::string toPbm(const BitMatrix& matrix, const RenderOptions& options) {
  const GreyImage image = rasterize(matrix, options);
  std::string pbm = "P4\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n";
  const std::size_t rowBytes = (static_cast<std::size_t>(image.width) + 7) / 8;
  for (int y = 0; y < image.height; y++) {
    std::string row(rowBytes, '\0');
    for (int x = 0; x < image.width; x++)
      if (image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                       static_cast<std::size_t>(x)] == '\0')
        row[static_cast<std::size_t>(x) / 8] =
            static_cast<char>(row[static_cast<std::size_t>(x) / 8] | (0x80 >> (x % 8)));
    pbm += row;
  }
  return pbm;
}

std::string toSvg(const BitMatrix& matrix, const RenderOptions& options) {
  const int scale = std::max(1, options.scale);
  const int rows = drawnRows(matrix, options);
  const int width = matrix.Width();
  // Monospace glyphs are about 0.6 em wide: the caption is sized so every piece fits its cells.
  const std::vector<CaptionPiece> pieces = captionPieces(matrix, options);
  double fontSize = rows / 5.0, band = 0;
  for (const CaptionPiece& p : pieces)
    fontSize =
        std::min(fontSize, std::max(1, p.toCell - p.fromCell) / (0.62 * static_cast<double>(p.text.size())));
  if (!pieces.empty()) band = fontSize * 1.4;
  const double height = rows + band;

  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
         number(static_cast<double>(width) * scale) + "\" height=\"" + number(height * scale) +
         "\" viewBox=\"0 0 " + std::to_string(width) + " " + number(height) +
         "\" shape-rendering=\"crispEdges\">\n";
  svg += "<rect width=\"" + std::to_string(width) + "\" height=\"" + number(height) +
         "\" fill=\"#ffffff\" stroke=\"none\"/>\n";
  // One rectangle per run of dark cells, all in one path; a row equal to the one above extends the
  // rectangles started there. (A path rather than <rect> elements: simple renderers draw it right.)
  auto runsOf = [&](int y) {
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < width;) {
      if (!cell(matrix, x, y)) {
        x++;
        continue;
      }
      int end = x + 1;
      while (end < width && cell(matrix, end, y)) end++;
      runs.emplace_back(x, end - x);
      x = end;
    }
    return runs;
  };
  std::string path;
  for (int y = 0; y < rows;) {
    const auto runs = runsOf(y);
    int next = y + 1;
    while (next < rows && (isLinear(matrix) || runsOf(next) == runs)) next++;
    for (const auto& [x, len] : runs)
      path += "M" + std::to_string(x) + " " + std::to_string(y) + "h" + std::to_string(len) + "v" +
              std::to_string(next - y) + "h-" + std::to_string(len) + "z";
    y = next;
  }
  // Long bars reach halfway down the caption.
  if (!pieces.empty())
    for (const auto& [x, len] : runsOf(0))
      if (inLongBars(options, x))
        path += "M" + std::to_string(x) + " " + std::to_string(rows) + "h" + std::to_string(len) + "v" +
                number(band / 2) + "h-" + std::to_string(len) + "z";
  svg += "<path fill=\"#000000\" stroke=\"none\" d=\"" + path + "\"/>\n";
  for (const CaptionPiece& p : pieces) {
    svg += "<text x=\"" + number((p.fromCell + p.toCell) / 2.0) + "\" y=\"" + number(rows + fontSize * 1.1) +
           "\" font-family=\"monospace\" font-size=\"" + number(fontSize) +
           "\" text-anchor=\"middle\" fill=\"#000000\" stroke=\"none\">" + xmlEscaped(p.text) + "</text>\n";
  }
  svg += "</svg>\n";
  return svg;
}

std::string toText(const BitMatrix& matrix) {
  std::string text;
  text.reserve(static_cast<std::size_t>(matrix.Width() + 1) * static_cast<std::size_t>(matrix.Height()));
  for (int y = 0; y < matrix.Height(); y++) {
    for (int x = 0; x < matrix.Width(); x++) text += matrix.get(x, y) ? '#' : '.';
    text += '\n';
  }
  return text;
}

std::string toHalfBlocks(const BitMatrix& matrix, const RenderOptions& options) {
  // Half-row lines: a linear symbol gets two light half-rows above and below its bars.
  const bool linear = isLinear(matrix);
  const int quiet = linear ? 2 : 0;
  const int rows = drawnRows(matrix, options) + 2 * quiet;
  auto dark = [&](int x, int y) {
    const int my = y - quiet;
    if (my < 0 || my >= drawnRows(matrix, options)) return false;
    return cell(matrix, x, my);
  };
  // ANSI colours: black or bright white foreground (upper half) and background (lower half).
  std::string out;
  for (int y = 0; y < rows; y += 2) {
    int fg = -1, bg = -1;
    for (int x = 0; x < matrix.Width(); x++) {
      const int top = dark(x, y) ? 30 : 97;
      const int bottom = (y + 1 < rows && dark(x, y + 1)) ? 40 : 107;
      if (top != fg || bottom != bg) {
        out += "\x1b[" + std::to_string(top) + ";" + std::to_string(bottom) + "m";
        fg = top;
        bg = bottom;
      }
      out += "\u2580";
    }
    out += "\x1b[0m\n";
  }
  const std::string caption = linear ? printable(options.caption) : std::string();
  if (!caption.empty()) {
    const std::size_t pad = caption.size() < static_cast<std::size_t>(matrix.Width())
                                ? (static_cast<std::size_t>(matrix.Width()) - caption.size()) / 2
                                : 0;
    out += std::string(pad, ' ') + caption + "\n";
  }
  return out;
}

namespace {

// The temporary file being written, for the signal handler to remove: a fixed buffer, since a
// handler may only call async-signal-safe functions.
char pendingTemp[4096];
volatile std::sig_atomic_t tempPending = 0;

extern "C" void removeTempAndDie(int signal) {
  if (tempPending) ::unlink(pendingTemp);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// Removes the temporary file when the process is stopped by a signal it can catch.
class TempFileGuard {
 public:
  explicit TempFileGuard(const std::string& path) {
    if (path.size() >= sizeof pendingTemp) return;
    std::memcpy(pendingTemp, path.c_str(), path.size() + 1);
    tempPending = 1;
    active_ = true;
    for (std::size_t i = 0; i < std::size(SIGNALS); i++)
      previous_[i] = std::signal(SIGNALS[i], removeTempAndDie);
  }
  ~TempFileGuard() {
    if (!active_) return;
    for (std::size_t i = 0; i < std::size(SIGNALS); i++) std::signal(SIGNALS[i], previous_[i]);
    tempPending = 0;
  }
  TempFileGuard(const TempFileGuard&) = delete;
  TempFileGuard& operator=(const TempFileGuard&) = delete;

 private:
  static constexpr int SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};
  void (*previous_[std::size(SIGNALS)])(int) = {};
  bool active_ = false;
};

void writeAll(int fd, std::string_view data, const std::function<void(int)>& fail) {
  std::size_t written = 0;
  while (written < data.size()) {
    const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    written += static_cast<std::size_t>(n);
  }
}

}  // namespace

void writeFileAtomically(const std::string& path, std::string_view data) {
  auto failure = [&](int error) {
    return std::runtime_error("cannot write '" + path + "': " + std::strerror(error));
  };
  // A FIFO, a device, a symlink (/dev/stdout is one) or anything else that is not a plain file:
  // write into it as it is. Replacing it would break what it stands for.
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    // The process's own standard output or error (/dev/stdout, /dev/fd/2, ...): write to the
    // descriptor it has, since reopening a pipe by name needs rights its user may not have.
    struct stat resolved {
    }, open{};
    if (::stat(path.c_str(), &resolved) == 0)
      for (int standard : {STDOUT_FILENO, STDERR_FILENO})
        if (::fstat(standard, &open) == 0 && open.st_dev == resolved.st_dev &&
            open.st_ino == resolved.st_ino) {
          writeAll(standard, data, [&](int error) { throw failure(error); });
          return;
        }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throw failure(errno);
    writeAll(fd, data, [&](int error) {
      ::close(fd);
      throw failure(error);
    });
    if (::close(fd) != 0) throw failure(errno);
    return;
  }

  const std::filesystem::path target(path);
  std::filesystem::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  std::string temp = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) throw failure(errno);
  TempFileGuard guard(temp);
  // mkstemp makes the file private; give it the permissions a plain new file would get.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  writeAll(fd, data, [&](int error) {
    ::close(fd);
    ::unlink(temp.c_str());
    throw failure(error);
  });
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    throw failure(error);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    throw failure(error);
  }
}

}  // namespace KodrinCli
