// Fixture loading through stb_image, compiled privately into this file (STB_IMAGE_STATIC) so it
// cannot clash with the tool's own copy.
#include "support/ImageFile.h"

#include <memory>
#include <stdexcept>
#include <utility>

#include "kodrin/StbImageImpl.h"

namespace Kodrin::Testing {

namespace {

PixelImage load(const std::filesystem::path& path, int wantChannels) {
  int w = 0, h = 0, channels = 0;
  std::unique_ptr<stbi_uc, void (*)(void*)> data(stbi_load(path.c_str(), &w, &h, &channels, wantChannels),
                                                 stbi_image_free);
  if (!data) throw std::runtime_error("cannot read " + path.string() + ": " + stbi_failure_reason());
  const int n = wantChannels != 0 ? wantChannels : channels;
  PixelImage image;
  image.width = w;
  image.height = h;
  image.format = n == 1 ? BitmapFormat::Gray8 : n == 3 ? BitmapFormat::RGB24 : BitmapFormat::RGBA32;
  image.pixels.assign(data.get(), data.get() + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) *
                                                   static_cast<std::size_t>(n));
  return image;
}

}  // namespace

GreyImage loadGrey(const std::filesystem::path& path) {
  PixelImage image = load(path, 1);
  return GreyImage{image.width, image.height, std::move(image.pixels)};
}

PixelImage loadImage(const std::filesystem::path& path) {
  int w = 0, h = 0, channels = 0;
  if (!stbi_info(path.c_str(), &w, &h, &channels))
    throw std::runtime_error("cannot read " + path.string() + ": " + stbi_failure_reason());
  // Grey + alpha has no layout of its own; widen it to RGBA.
  return load(path, channels == 2 ? 4 : channels);
}

std::filesystem::path testData(const std::filesystem::path& relative) {
  return std::filesystem::path(KODRIN_TEST_DATA_DIR) / relative;
}

}  // namespace Kodrin::Testing
