// Image decoding for the read command through stb_image, compiled privately into this file
// (STB_IMAGE_STATIC), so no other part of the program can clash with it.
#include "kodrin/ImageInput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>

#include "kodrin/StbImageImpl.h"

namespace KodrinCli {

namespace {

// The reader's pixel cap (2^28 elements) also bounds what we are willing to decode.
constexpr long long MAX_PIXELS = 1LL << 28;

std::vector<std::uint8_t> readAll(std::FILE* file) {
  std::vector<std::uint8_t> data;
  std::uint8_t buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) data.insert(data.end(), buffer, buffer + n);
  if (std::ferror(file)) throw std::runtime_error(std::strerror(errno));
  return data;
}

}  // namespace

InputImage decodeInputImage(const std::vector<std::uint8_t>& encoded) {
  if (encoded.empty()) throw std::runtime_error("empty input");
  if (encoded.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    throw std::runtime_error("file too large");
  const auto* bytes = encoded.data();
  const int length = static_cast<int>(encoded.size());

  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(bytes, length, &width, &height, &channels))
    throw std::runtime_error(stbi_failure_reason());
  if (static_cast<long long>(width) * height > MAX_PIXELS) throw std::runtime_error("image too large");

  // Grey + alpha has no reader layout of its own; it is widened to RGBA.
  const int wanted = channels == 2 ? 4 : channels;
  std::unique_ptr<stbi_uc, void (*)(void*)> data(
      stbi_load_from_memory(bytes, length, &width, &height, &channels, wanted), stbi_image_free);
  if (!data) throw std::runtime_error(stbi_failure_reason());

  InputImage image;
  image.width = width;
  image.height = height;
  image.format = wanted == 1   ? Kodrin::BitmapFormat::Gray8
                 : wanted == 3 ? Kodrin::BitmapFormat::RGB24
                               : Kodrin::BitmapFormat::RGBA32;
  const auto size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * static_cast<std::size_t>(wanted);
  image.pixels.assign(data.get(), data.get() + size);
  return image;
}

InputImage loadInputImage(const std::string& path) {
  if (path == "-") return decodeInputImage(readAll(stdin));
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) throw std::runtime_error(std::strerror(errno));
  return decodeInputImage(readAll(file.get()));
}

}  // namespace KodrinCli
