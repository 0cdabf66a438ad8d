// Text forms of the raw pixel layouts.
#include "kodrin/image/BitmapFormat.h"

namespace Kodrin {

std::string toString(BitmapFormat format) {
  switch (format) {
    case BitmapFormat::Unknown:
      return "Unknown";
    case BitmapFormat::Gray8:
      return "Gray8";
    case BitmapFormat::RGB24:
      return "RGB24";
    case BitmapFormat::RGB32:
      return "RGB32";
    case BitmapFormat::ARGB32:
      return "ARGB32";
    case BitmapFormat::BGR24:
      return "BGR24";
    case BitmapFormat::BGR32:
      return "BGR32";
    case BitmapFormat::BGRA32:
      return "BGRA32";
    case BitmapFormat::RGB565:
      return "RGB565";
    case BitmapFormat::RGBA32:
      return "RGBA32";
  }
  // A value outside the named members, such as static_cast<BitmapFormat>(12), matches no case and
  // falls through to here, giving "12"; a member added to the enum without a case also ends up
  // here.
  return std::to_string(static_cast<std::int32_t>(format));
}

}  // namespace Kodrin
