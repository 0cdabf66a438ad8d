// Output forms of a module matrix and the atomic file writer.
#include "kodrin/Output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include <stb/stb_image_write.h>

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

bool isLinear(const BitMatrix& m) { return m.Height() == 1; }

// Rows of cells drawn: a linear symbol is stretched to its bar height.
int drawnRows(const BitMatrix& m, const RenderOptions& o) {
  return isLinear(m) ? std::max(1, o.barHeight) : m.Height();
}

bool cell(const BitMatrix& m, int x, int y) { return m.get(x, isLinear(m) ? 0 : y); }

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
  std::vector<char> buffer(text.size() * 300 + 64);  // about 270 bytes of quads per character
  unsigned char color[4] = {0, 0, 0, 255};
  const int quads = stb_easy_font_print(0, 0, text.data(), color, buffer.data(), static_cast<int>(buffer.size()));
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

// The whole-pixel font scale that fits the caption under a symbol `width` pixels wide with bars
// `barPixels` tall, or 0 when it does not fit at all.
int captionScale(const Glyphs& g, int width, int barPixels) {
  if (g.rects.empty()) return 0;
  const float textWidth = g.maxX - g.minX;
  int f = std::max(1, (barPixels + 15) / 30);
  while (f > 0 && textWidth * static_cast<float>(f) > static_cast<float>(width)) f--;
  return f;
}

std::string xmlEscaped(const std::string& text) {
  std::string s;
  for (char c : text) {
    switch (c) {
      case '&': s += "&amp;"; break;
      case '<': s += "&lt;"; break;
      case '>': s += "&gt;"; break;
      case '"': s += "&quot;"; break;
      default: s += c;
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
    case OutputType::PNG: return "png";
    case OutputType::SVG: return "svg";
    case OutputType::PBM: return "pbm";
    case OutputType::TXT: return "txt";
    case OutputType::TERMINAL: return "terminal";
  }
  return "?";
}

GreyImage rasterize(const BitMatrix& matrix, const RenderOptions& options) {
  const int scale = std::max(1, options.scale);
  const int rows = drawnRows(matrix, options);
  const std::int64_t width = static_cast<std::int64_t>(matrix.Width()) * scale;
  const std::int64_t symbolHeight = static_cast<std::int64_t>(rows) * scale;
  Kodrin::checkedSize(width, symbolHeight, 1, "Image size");

  const Glyphs glyphs = isLinear(matrix) ? layoutCaption(options.caption) : Glyphs{};
  const int f = captionScale(glyphs, static_cast<int>(width), static_cast<int>(symbolHeight));
  const std::int64_t band = f > 0 ? static_cast<std::int64_t>((glyphs.maxY - glyphs.minY) * static_cast<float>(f)) + 6 * f : 0;

  GreyImage image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(symbolHeight + band);
  image.pixels.assign(Kodrin::checkedSize(image.width, image.height, 1, "Image size"), '\xff');
  // One pixel row per cell row, copied to the scale's other rows.
  std::string line(static_cast<std::size_t>(image.width), '\xff');
  for (int y = 0; y < rows; y++) {
    std::fill(line.begin(), line.end(), '\xff');
    for (int x = 0; x < matrix.Width(); x++)
      if (cell(matrix, x, y)) std::fill_n(line.begin() + static_cast<std::ptrdiff_t>(x) * scale, scale, '\0');
    for (int k = 0; k < scale; k++)
      std::copy(line.begin(), line.end(),
                image.pixels.begin() + (static_cast<std::ptrdiff_t>(y) * scale + k) * image.width);
  }
  if (f > 0) {
    const float left = (static_cast<float>(width) - (glyphs.maxX - glyphs.minX) * static_cast<float>(f)) / 2;
    const float top = static_cast<float>(symbolHeight + 3 * f);
    for (const auto& r : glyphs.rects) {
      const int x0 = static_cast<int>(left + (r[0] - glyphs.minX) * static_cast<float>(f));
      const int x1 = static_cast<int>(left + (r[2] - glyphs.minX) * static_cast<float>(f));
      const int y0 = static_cast<int>(top + (r[1] - glyphs.minY) * static_cast<float>(f));
      const int y1 = static_cast<int>(top + (r[3] - glyphs.minY) * static_cast<float>(f));
      for (int y = std::max(0, y0); y < std::min(image.height, y1); y++)
        for (int x = std::max(0, x0); x < std::min(image.width, x1); x++)
          image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)] = '\0';
    }
  }
  return image;
}

std::string toPng(const BitMatrix& matrix, const RenderOptions& options) {
  const GreyImage image = rasterize(matrix, options);
  std::string png;
  auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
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
      if (image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)] == '\0')
        row[static_cast<std::size_t>(x) / 8] = static_cast<char>(row[static_cast<std::size_t>(x) / 8] | (0x80 >> (x % 8)));
    pbm += row;
  }
  return pbm;
}

std::string toSvg(const BitMatrix& matrix, const RenderOptions& options) {
  const int scale = std::max(1, options.scale);
  const int rows = drawnRows(matrix, options);
  const int width = matrix.Width();
  const std::string caption = isLinear(matrix) ? printable(options.caption) : std::string();
  // Monospace glyphs are about 0.6 em wide: the caption is sized to fit under the bars.
  double fontSize = 0, band = 0;
  if (!caption.empty()) {
    fontSize = std::min(rows / 5.0, width / (0.62 * static_cast<double>(caption.size())));
    band = fontSize * 1.4;
  }
  const double height = rows + band;

  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
         number(static_cast<double>(width) * scale) + "\" height=\"" + number(height * scale) + "\" viewBox=\"0 0 " +
         std::to_string(width) + " " + number(height) + "\" shape-rendering=\"crispEdges\">\n";
  svg += "<rect width=\"" + std::to_string(width) + "\" height=\"" + number(height) + "\" fill=\"#ffffff\" stroke=\"none\"/>\n";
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
  svg += "<path fill=\"#000000\" stroke=\"none\" d=\"" + path + "\"/>\n";
  if (!caption.empty()) {
    svg += "<text x=\"" + number(width / 2.0) + "\" y=\"" + number(rows + fontSize * 1.1) +
           "\" font-family=\"monospace\" font-size=\"" + number(fontSize) +
           "\" text-anchor=\"middle\" fill=\"#000000\" stroke=\"none\">" + xmlEscaped(caption) + "</text>\n";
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
    const std::size_t pad =
        caption.size() < static_cast<std::size_t>(matrix.Width()) ? (static_cast<std::size_t>(matrix.Width()) - caption.size()) / 2 : 0;
    out += std::string(pad, ' ') + caption + "\n";
  }
  return out;
}

void writeFileAtomically(const std::string& path, std::string_view data) {
  auto failure = [&](int error) {
    return std::runtime_error("cannot write '" + path + "': " + std::strerror(error));
  };
  const std::filesystem::path target(path);
  std::filesystem::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  std::string temp = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) throw failure(errno);
  // mkstemp makes the file private; give it the permissions a plain new file would get.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  std::size_t written = 0;
  while (written < data.size()) {
    const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      ::unlink(temp.c_str());
      throw failure(error);
    }
    written += static_cast<std::size_t>(n);
  }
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
